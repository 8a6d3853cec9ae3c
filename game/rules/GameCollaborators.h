// The collaborators a game's Init wires in, declared only: the rules hold them
// by pointer and never see past their interfaces.
#pragma once

namespace Stub {
class IGraphics;
class IEndRoll;
}  // namespace Stub
class IFontDraw;
class ISaveArchive;
class CSoundEffectInterface;

namespace Game {
class CPlayerInput;
class SingleReplay;
}  // namespace Game
