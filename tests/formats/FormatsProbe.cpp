// A small command-line window onto the game's own readers, so the format tests can feed
// files written by their independent writers to exactly the code the game runs.
//   formats-probe archive PATH                     entries as Open/EntryAt/DataOf see them
//   formats-probe lookup PATH NAME...              IndexOf and SizeOf of each name
//   formats-probe pieces NVFILE four|six LEVEL COUNT [SAVEFILE]
//   formats-probe record SAVEFILE SPECFILE         records a game through CReplay, appends it
//   formats-probe edit SAVEFILE remove N | swap A B | dedupe
//   formats-probe jpeg PATH NAME OUTFILE            a JPG_ entry decoded to raw R, G, B bytes
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include <zlib.h>

#include "game/engine/NextBlock.h"
#include "game/engine/RandomGenerator.h"
#include "game/engine/Replay.h"
#include "graphics/Jpeg.h"
#include "resources/ResourceArchive.h"
#include "save/ReplayRecord.h"
#include "save/SaveArchive.h"

namespace {

int Usage() {
    std::fprintf(stderr,
                 "usage: formats-probe archive PATH\n"
                 "       formats-probe lookup PATH NAME...\n"
                 "       formats-probe pieces NVFILE four|six LEVEL COUNT [SAVEFILE]\n"
                 "       formats-probe record SAVEFILE SPECFILE\n"
                 "       formats-probe edit SAVEFILE remove N | swap A B | dedupe\n"
                 "       formats-probe jpeg PATH NAME OUTFILE\n");
    return 2;
}

// One line per entry: index, name, offset, size, loop start, loop mode, CRC-32 of the data
// reached through DataOf when the name's first match is this entry, else through EntryAt.
int ListArchive(const char* path) {
    const uint8_t* area = ResourceArchive::Open(path);
    if (area == nullptr) {
        std::printf("open failed\n");
        return 1;
    }
    const int count = ResourceArchive::EntryCount();
    std::printf("count %d\n", count);
    for (int i = 0; i < count; ++i) {
        const ArchiveEntry* e = ResourceArchive::EntryAt(i);
        const uint8_t* data = area + e->offset;
        if (ResourceArchive::IndexOf(e->name) == static_cast<unsigned>(i)) {
            data = ResourceArchive::DataOf(e->name);
        }
        const unsigned long crc = crc32(0L, data, e->size);
        std::printf("%d %s %u %u %u %u %08lx\n", i, e->name, e->offset, e->size, e->loopStart,
                    e->loopMode, crc);
    }
    std::printf("entry1023 %s entry1024 %s\n", ResourceArchive::EntryAt(1023) ? "record" : "null",
                ResourceArchive::EntryAt(1024) ? "record" : "null");
    return 0;
}

int Lookup(const char* path, int count, char** names) {
    if (ResourceArchive::Open(path) == nullptr) {
        std::printf("open failed\n");
        return 1;
    }
    for (int i = 0; i < count; ++i) {
        std::printf("%s %u %u %s\n", names[i], ResourceArchive::IndexOf(names[i]),
                    ResourceArchive::SizeOf(names[i]),
                    ResourceArchive::DataOf(names[i]) ? "data" : "null");
    }
    return 0;
}

// Loads the state file, starts a sequence the way the rules do and hands out COUNT pieces.
int Pieces(const char* nvPath, const char* kind, int startLevel, int count, const char* savePath) {
    const bool fromFile = Game::LoadRandomState(nvPath);
    Game::CNextBlock queue;
    if (std::strcmp(kind, "six") == 0) {
        queue.InitSixTry(startLevel);
    } else {
        queue.InitFourTry(startLevel);
    }
    std::printf("file %d\nentry0 %d\nnext", fromFile ? 1 : 0, queue.sequence[0]);
    for (int i = 0; i < count; ++i) {
        std::printf(" %d", queue.Next());
    }
    uint32_t state[4];
    Game::GetRandomState(state);
    std::printf("\nstate %08x %08x %08x %08x\n", state[0], state[1], state[2], state[3]);
    if (savePath != nullptr && !Game::SaveRandomState(savePath)) {
        std::printf("save failed\n");
        return 1;
    }
    return 0;
}

// The game script: the name on the first line ("-" for none); then mode, start level, start
// time, roll type, play time, final level, roll frames, score and grade; 1000 piece ids; a
// frame count and one flag value per frame (bit i = flag i; every bit is passed on, so a
// value above 127 shows that only bit 0 of each flag is recorded).
int RecordGame(const char* savePath, const char* scriptPath) {
    std::ifstream script(scriptPath);
    std::string name;
    std::getline(script, name);
    if (name == "-") {
        name.clear();
    }
    int mode, startLevel, startTime, rollType, playTime, finalLevel, rollFrames, score, grade;
    script >> mode >> startLevel >> startTime >> rollType >> playTime >> finalLevel >> rollFrames >>
        score >> grade;
    int8_t sequence[Game::kSequenceLength];
    for (int8_t& piece : sequence) {
        int id = 0;
        script >> id;
        piece = static_cast<int8_t>(id);
    }
    int frames = 0;
    script >> frames;
    if (!script) {
        std::printf("bad game script\n");
        return 2;
    }
    SaveArchive store;
    store.SetMessages(false);
    store.ReadFile(savePath);
    Game::CReplay replay;
    replay.StartStream();
    replay.recording = true;
    Game::SetReplayHeader(replay.data, mode, startLevel, startTime, rollType, name.c_str());
    for (int f = 0; f < frames; ++f) {
        int value = 0;
        script >> value;
        int flags[Game::kInputCount];
        for (int i = 0; i < Game::kInputCount; ++i) {
            flags[i] = value >> i;
        }
        replay.Record(flags);
    }
    const int allKeys[Game::kInputCount] = {1, 1, 1, 1, 1, 1, 1};
    replay.Record(allKeys);
    replay.recording = false;
    Game::SetReplayResults(replay.data, playTime, finalLevel, rollFrames, score, grade);
    Game::PackReplaySequence(replay.data, sequence);
    Game::StoreReplay(&store, replay.data);
    std::printf("runs %d\n", replay.runIndex);
    return store.WriteFile(savePath) ? 0 : 1;
}

int EditSave(const char* savePath, int argc, char** argv) {
    SaveArchive store;
    store.SetMessages(false);
    if (!store.ReadFile(savePath)) {
        std::printf("read failed\n");
        return 1;
    }
    bool result = false;
    if (argc == 2 && std::strcmp(argv[0], "remove") == 0) {
        result = store.RemoveItem(std::atoi(argv[1]));
    } else if (argc == 3 && std::strcmp(argv[0], "swap") == 0) {
        result = store.SwapItems(std::atoi(argv[1]), std::atoi(argv[2]));
    } else if (argc == 1 && std::strcmp(argv[0], "dedupe") == 0) {
        result = store.RemoveDuplicates();
    } else {
        return Usage();
    }
    std::printf("result %d\n", result ? 1 : 0);
    return store.WriteFile(savePath) ? 0 : 1;
}

// Decodes one picture with the game's decoder, plain and vector paths alike, and writes
// the R, G, B bytes; prints the size and whether the two paths agree.
int DecodePicture(const char* path, const char* name, const char* outPath) {
    if (ResourceArchive::Open(path) == nullptr) {
        std::printf("open failed\n");
        return 1;
    }
    const uint8_t* data = ResourceArchive::DataOf(name);
    const uint32_t size = ResourceArchive::SizeOf(name);
    int width = 0, height = 0;
    if (data == nullptr || !ReadJpegSize(data, size, &width, &height)) {
        std::printf("unreadable\n");
        return 1;
    }
    std::string plain(static_cast<size_t>(width) * height * 3, '\0');
    std::string vector(plain.size(), '\0');
    const JpegPath previous = SetJpegPath(JpegPath::kScalar);
    JpegPixels out{reinterpret_cast<uint8_t*>(&plain[0]), width, height, width * 3};
    const int decoded = DecodeJpegIntoPixels(data, size, out);
    SetJpegPath(JpegPath::kAvx512);   // the best the processor has
    out.pixels = reinterpret_cast<uint8_t*>(&vector[0]);
    DecodeJpegIntoPixels(data, size, out);
    SetJpegPath(previous);
    std::ofstream(outPath, std::ios::binary) << plain;
    std::printf("%d %d %d %s\n", decoded, width, height, plain == vector ? "same" : "differ");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "archive") == 0) {
        return ListArchive(argv[2]);
    }
    if (argc >= 4 && std::strcmp(argv[1], "lookup") == 0) {
        return Lookup(argv[2], argc - 3, argv + 3);
    }
    if ((argc == 6 || argc == 7) && std::strcmp(argv[1], "pieces") == 0) {
        return Pieces(argv[2], argv[3], std::atoi(argv[4]), std::atoi(argv[5]),
                      argc == 7 ? argv[6] : nullptr);
    }
    if (argc == 4 && std::strcmp(argv[1], "record") == 0) {
        return RecordGame(argv[2], argv[3]);
    }
    if (argc == 5 && std::strcmp(argv[1], "jpeg") == 0) {
        return DecodePicture(argv[2], argv[3], argv[4]);
    }
    if (argc >= 4 && std::strcmp(argv[1], "edit") == 0) {
        return EditSave(argv[2], argc - 3, argv + 3);
    }
    return Usage();
}
