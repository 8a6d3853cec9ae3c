// The four commands of dravik-replay. Records are played back through the
// same single-play rules the game runs, headless and at full speed.
#include "tools/replay/ReplayTool.h"

#if DRAVIK_REPLAY_RENDER
#include "movie/ReplayMovie.h"
#endif

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "game/engine/PlayerInput.h"
#include "game/engine/Replay.h"
#include "game/rules/Grading.h"
#include "game/rules/SinglePlay.h"
#include "save/SaveArchive.h"
#include "save/SingleReplay.h"
#include "sound/SoundEffectInterface.h"

namespace {

constexpr int kExitOk = 0;
constexpr int kExitMismatch = 1;
constexpr int kExitError = 2;
// A game longer than this (about nine hours) is taken as one that never ends.
constexpr long kMaxReplayFrames = 2000000;
constexpr char kMagic[] = "Replay File V1.7";

const char kUsage[] =
    "usage: dravik-replay list FILE.sav [--modes INI]\n"
    "       dravik-replay verify FILE.sav [N...]\n"
    "       dravik-replay export FILE.sav N OUT\n"
    "       dravik-replay import FILE.sav IN...\n"
#if DRAVIK_REPLAY_RENDER
    "       dravik-replay render FILE.sav N OUT.avi\n"
#endif
    ;

std::string TimeText(long t) {
    char text[32];
    std::snprintf(text, sizeof(text), "%.2ld:%.2ld:%.2ld", t / 3600, (t / 60) % 60,
                  ((t % 60) * 100) / 60);
    return text;
}

bool FileExists(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return bool(in);
}

// Opens an existing save file; prints why when it cannot be used.
bool OpenArchive(SaveArchive& archive, const char* path, std::FILE* err) {
    archive.SetMessages(false);
    if (!FileExists(path)) {
        std::fprintf(err, "dravik-replay: %s: no such file\n", path);
        return false;
    }
    if (!archive.ReadFile(path)) {
        std::fprintf(err, "dravik-replay: %s: not a save file, or damaged\n", path);
        return false;
    }
    return true;
}

bool ParseIndex(const char* text, int& n) {
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (!*text || *end || v < 0 || v > 100000) return false;
    n = int(v);
    return true;
}

// Mode names from a configuration file: keys mode1 .. mode6; a name of ten
// or more characters leaves its slot empty, as the game does.
bool ReadModeNames(const char* path, char names[8][10], std::FILE* err) {
    std::memset(names, 0, 8 * 10);
    for (int m = 0; m < 6; ++m) std::strncpy(names[m], Game::DefaultModeName(m), 9);
    std::ifstream in(path);
    if (!in) {
        std::fprintf(err, "dravik-replay: %s: cannot read the mode names\n", path);
        return false;
    }
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        auto trim = [](std::string s) {
            const size_t a = s.find_first_not_of(" \t"), b = s.find_last_not_of(" \t");
            return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
        };
        const std::string key = trim(line.substr(0, eq)), value = trim(line.substr(eq + 1));
        if (key.size() == 5 && key.compare(0, 4, "mode") == 0 && key[4] >= '1' && key[4] <= '6') {
            char* slot = names[key[4] - '1'];
            std::memset(slot, 0, 10);
            if (value.size() <= 9) std::memcpy(slot, value.data(), value.size());
        }
    }
    return true;
}

int List(int argc, const char* const* argv, std::FILE* out, std::FILE* err) {
    if (argc != 3 && !(argc == 5 && std::strcmp(argv[3], "--modes") == 0)) {
        std::fputs(kUsage, err);
        return kExitError;
    }
    char names[8][10];
    const bool configured = argc == 5;
    if (configured && !ReadModeNames(argv[4], names, err)) return kExitError;
    SaveArchive archive;
    if (!OpenArchive(archive, argv[2], err)) return kExitError;
    Game::CReplay reader;
    reader.store = &archive;
    for (int n = 0; n < archive.count; ++n) {
        char line[Game::kReplayLineBytes];
        reader.ListLine(n, line, configured ? names : nullptr);
        std::fprintf(out, "%s\n", line);
    }
    return kExitOk;
}

// What one playback ended with.
struct Outcome {
    int level, score, playTime, grade;
};

bool PlayBack(SaveArchive& archive, int n, Outcome& outcome) {
    int keys[Game::kInputCount] = {};
    Game::CPlayerInput input(keys);
    CSoundEffectInterface sound;
    static Game::CSinglePlay game;  // large; one is enough for the whole run
    game.Init(&input, nullptr, nullptr, nullptr, &sound, nullptr, nullptr, &archive);
    if (!game.StartReplay(n)) return false;
    for (long frame = 0; frame < kMaxReplayFrames; ++frame) {
        game.Update();
        sound.Clear();
        if (game.stateAtUpdate == Game::kSingleStateGameOver) {
            outcome = {game.play.level, game.score, game.playTime, game.grade};
            return true;
        }
    }
    return false;
}

int Verify(int argc, const char* const* argv, std::FILE* out, std::FILE* err) {
    if (argc < 3) {
        std::fputs(kUsage, err);
        return kExitError;
    }
    SaveArchive archive;
    if (!OpenArchive(archive, argv[2], err)) return kExitError;
    std::vector<int> wanted;
    for (int i = 3; i < argc; ++i) {
        int n;
        if (!ParseIndex(argv[i], n)) {
            std::fprintf(err, "dravik-replay: %s: not a record number\n", argv[i]);
            return kExitError;
        }
        wanted.push_back(n);
    }
    const bool all = wanted.empty();
    if (all)
        for (int n = 0; n < archive.count; ++n) wanted.push_back(n);
    int status = kExitOk;
    for (int n : wanted) {
        Game::CReplay record;
        record.store = &archive;
        if (!record.Load(n)) {
            // Listing everything skips foreign items; asking for one is an error.
            std::fprintf(all ? out : err, "%3d  not a replay record%s\n", n, all ? ", skipped" : "");
            if (!all) status = kExitError;
            continue;
        }
        const Game::ReplayHeader header = Game::ReadReplayHeader(record.data);
        const Outcome recorded = {header.finalLevel, header.score, header.playTime, header.grade};
        Outcome replayed{};
        if (!PlayBack(archive, n, replayed)) {
            std::fprintf(out, "%3d  cannot be played back (mode %d, start level %d)  MISMATCH\n", n,
                         header.mode, header.startLevel);
            status = status == kExitError ? status : kExitMismatch;
            continue;
        }
        const bool same = recorded.level == replayed.level && recorded.score == replayed.score &&
                          recorded.playTime == replayed.playTime &&
                          recorded.grade == replayed.grade;
        std::fprintf(out,
                     "%3d  mode %d  level %3d %3d  score %7d %7d  time %s %s  grade %-2s %-2s  %s\n",
                     n, header.mode, recorded.level, replayed.level, recorded.score,
                     replayed.score, TimeText(recorded.playTime).c_str(),
                     TimeText(replayed.playTime).c_str(), Game::GradeName(recorded.grade),
                     Game::GradeName(replayed.grade), same ? "OK" : "MISMATCH");
        if (!same && status == kExitOk) status = kExitMismatch;
    }
    return status;
}

int Export(int argc, const char* const* argv, std::FILE* out, std::FILE* err) {
    int n;
    if (argc != 5 || !ParseIndex(argv[3], n)) {
        std::fputs(kUsage, err);
        return kExitError;
    }
    SaveArchive archive;
    if (!OpenArchive(archive, argv[2], err)) return kExitError;
    Game::CReplay record;
    record.store = &archive;
    if (!record.Load(n)) {
        std::fprintf(err, "dravik-replay: %s: record %d is missing or not a replay\n", argv[2], n);
        return kExitError;
    }
    std::ofstream file(argv[4], std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(record.data), Game::kReplayBytes);
    file.close();
    if (!file) {
        std::fprintf(err, "dravik-replay: %s: cannot write\n", argv[4]);
        return kExitError;
    }
    std::fprintf(out, "record %d written to %s\n", n, argv[4]);
    return kExitOk;
}

int Import(int argc, const char* const* argv, std::FILE* out, std::FILE* err) {
    if (argc < 4) {
        std::fputs(kUsage, err);
        return kExitError;
    }
    SaveArchive archive;
    archive.SetMessages(false);
    // A missing save file is started afresh; an unreadable one is left alone.
    if (FileExists(argv[2]) && !OpenArchive(archive, argv[2], err)) return kExitError;
    std::vector<std::vector<uint8_t>> records;
    for (int i = 3; i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        if (!in) {
            std::fprintf(err, "dravik-replay: %s: no such file\n", argv[i]);
            return kExitError;
        }
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
        Game::SingleReplay check;
        if (!check.LoadRecord(bytes.data(), int(bytes.size())) ||
            std::memcmp(bytes.data(), kMagic, sizeof(kMagic)) != 0) {
            std::fprintf(err, "dravik-replay: %s: not a replay record\n", argv[i]);
            return kExitError;
        }
        records.push_back(std::move(bytes));
    }
    for (size_t i = 0; i < records.size(); ++i) {
        if (!archive.AppendItem(records[i].data(), Game::kReplayBytes)) {
            std::fprintf(err, "dravik-replay: %s: the save file is full\n", argv[2]);
            return kExitError;
        }
    }
    archive.SetMessages(true);
    if (!archive.WriteFile(argv[2])) {
        std::fprintf(err, "dravik-replay: %s: cannot write\n", argv[2]);
        return kExitError;
    }
    std::fprintf(out, "%zu record%s added to %s\n", records.size(), records.size() == 1 ? "" : "s",
                 argv[2]);
    return kExitOk;
}

}  // namespace

int RunReplayTool(int argc, const char* const* argv, std::FILE* out, std::FILE* err) {
    if (argc >= 3) {
        const std::string command = argv[1];
        if (command == "list") return List(argc, argv, out, err);
        if (command == "verify") return Verify(argc, argv, out, err);
        if (command == "export") return Export(argc, argv, out, err);
        if (command == "import") return Import(argc, argv, out, err);
#if DRAVIK_REPLAY_RENDER
        if (command == "render") return RunReplayRenderCommand(argc - 1, argv + 1, out, err);
#endif
    }
    std::fputs(kUsage, err);
    return kExitError;
}
