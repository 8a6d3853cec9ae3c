// The xorshift128 stream and its 16-byte state file, and CRandomGenerator,
// which turns raw numbers into piece ids with a short history that makes
// repeats unlikely. Each run of the game holds a stream of its own; the free
// functions work on the stream of the generators that belong to no run.
#pragma once

#include <cstdint>

namespace Game {

// Default seed, used when no state file can be read.
constexpr uint32_t kDefaultSeed[4] = {0xEC1AA5C4u, 0x375C415Cu, 0xE753D40Au, 0x78418205u};
constexpr int kRandomStateBytes = 16;

// One xorshift128 stream: x, y, z, w.
class RandomState {
public:
    RandomState() { Seed(nullptr); }
    // One step of xorshift128 (shifts 11, 8, 19); returns the new w.
    uint32_t Next();
    // Sets x, y, z, w from four words, or the default seed when words is null.
    void Seed(const uint32_t* words);
    // Copies the current x, y, z, w into out.
    void Get(uint32_t out[4]) const;
    // Reads the 16-byte state file (four little-endian words x, y, z, w). A file
    // that is missing or shorter than 16 bytes gives the default seed. Returns
    // true when the state came from the file.
    bool Load(const char* path);
    // Steps the stream four times and writes the four results as the state
    // file, so the next run continues the same stream. Returns false (and writes
    // nothing) when the file cannot be created.
    bool Save(const char* path);

private:
    uint32_t words[4];
};

// The stream of the generators that belong to no run: the engine's and the
// rules' objects built on their own. The functions below work on it.
RandomState& LoneRandomState();

// One step of xorshift128 (shifts 11, 8, 19); returns the new w.
uint32_t NextRandom();
// Sets x, y, z, w from four words, or the default seed when words is null.
void SeedRandom(const uint32_t* words = nullptr);
// Copies the current x, y, z, w into out.
void GetRandomState(uint32_t out[4]);
// Reads the 16-byte state file (four little-endian words x, y, z, w). A file
// that is missing or shorter than 16 bytes gives the default seed. Returns
// true when the state came from the file.
bool LoadRandomState(const char* path);
// Steps the generator four times and writes the four results as the state
// file, so the next run continues the same stream. Returns false (and writes
// nothing) when the file cannot be created.
bool SaveRandomState(const char* path);

constexpr int kHistoryCapacity = 4;

// Piece draws with the history rule.
class CRandomGenerator {
public:
    CRandomGenerator();
    virtual ~CRandomGenerator();

    // One piece id 0..6: up to `tries` raw draws, the first not in the
    // history is accepted; after all tries hit, the last is returned and the
    // history stays.
    int Draw();

    RandomState* source = &LoneRandomState();  // the stream it draws from; not owned
    uint8_t history[kHistoryCapacity];  // last accepted piece ids, oldest first
    int tries;                          // draws allowed for one piece
    int historyLength;                  // entries of history in use (0..4)
};

}  // namespace Game
