// The commands of dravik-replay, one file each. argv[0] is the command's name; each
// returns the exit status and writes results to out, messages and progress to err.
#pragma once

#include <cstdio>

namespace ReplayTool {

int RunList(int argc, const char* const* argv, std::FILE* out, std::FILE* err);
int RunVerify(int argc, const char* const* argv, std::FILE* out, std::FILE* err);
int RunExport(int argc, const char* const* argv, std::FILE* out, std::FILE* err);
int RunImport(int argc, const char* const* argv, std::FILE* out, std::FILE* err);
int RunSalvage(int argc, const char* const* argv, std::FILE* out, std::FILE* err);
int RunExplain(int argc, const char* const* argv, std::FILE* out, std::FILE* err);
int RunBests(int argc, const char* const* argv, std::FILE* out, std::FILE* err);
int RunChart(int argc, const char* const* argv, std::FILE* out, std::FILE* err);
// The drawing commands, in dravik-replay-movie (the Linux tools) only.
int RunRender(int argc, const char* const* argv, std::FILE* out, std::FILE* err);
int RunFrame(int argc, const char* const* argv, std::FILE* out, std::FILE* err);

}  // namespace ReplayTool
