// verify: plays every asked record of one or more save files back through the rules and
// compares every result the record stores. Records play on all cores, each on a game
// object of its own; the lines come out in the order asked.
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "game/rules/Grading.h"
#include "save/SaveArchive.h"
#include "save/SingleReplay.h"
#include "tools/replay/Commands.h"
#include "tools/replay/ModeNamesFile.h"
#include "tools/replay/Playback.h"
#include "tools/replay/ToolCommon.h"

namespace ReplayTool {

namespace {

// Plays stored games again on worker threads and reports whether each one ends as its record says.
// RunVerify first loads every item into a Job on the main thread, then workers run Check on the
// Jobs while the main thread waits for each in turn and prints it as text or JSON. A Job being
// checked belongs to one worker until done is set under the mutex, and the main thread reads its
// verdict only after seeing done. The exit status puts errors above mismatches.
enum class Verdict { kOk, kMismatch, kUnplayable, kNotARecord, kDamaged };

// One item from loading to its printed line. It keeps its own copy of the record's bytes because
// the archive is closed over only while loading and is gone when the workers start. mode,
// startLevel and stored are set only when loaded is true, and replayed is filled by Check.
struct Job {
    std::string save;
    int record = 0;
    bool asked = false;  // named on the command line (else: every item of the file)
    bool loaded = false;
    bool damaged = false;  // the item no longer inflates
    uint8_t bytes[Game::kReplayBytes];
    int mode = 0, startLevel = 0;
    GameResults stored, replayed;
    Verdict verdict = Verdict::kNotARecord;
    // Guarded by the mutex once workers run. It is set before that for an item that needs no
    // Check.
    bool done = false;
};

// Touches nothing but its own Job, so workers call it without holding the lock.
void Check(Job& job) {
    if (!job.loaded) {
        job.verdict = job.damaged ? Verdict::kDamaged : Verdict::kNotARecord;
        return;
    }
    if (!ReplayToEnd(job.bytes, job.replayed)) {
        job.verdict = Verdict::kUnplayable;
        return;
    }
    job.verdict = job.replayed == job.stored ? Verdict::kOk : Verdict::kMismatch;
}

// The number is padded to three places to keep columns straight: record 7 gives "  7", or "a.sav:
// 7" when several files are verified.
std::string Label(const Job& job, bool severalSaves) {
    char n[16];
    std::snprintf(n, sizeof n, "%3d", job.record);
    return severalSaves ? job.save + ":" + n : n;
}

void PrintText(const Job& job, bool severalSaves, const ModeNames& modes, std::FILE* out) {
    const std::string label = Label(job, severalSaves);
    switch (job.verdict) {
        case Verdict::kNotARecord:
            std::fprintf(out, "%s  not a replay record, skipped\n", label.c_str());
            return;
        case Verdict::kDamaged:
            std::fprintf(out, "%s  damaged: it no longer inflates (salvage recovers the others)\n", label.c_str());
            return;
        case Verdict::kUnplayable:
            std::fprintf(out, "%s  cannot be played back (%s, start level %d)  MISMATCH\n", label.c_str(),
                         ModeText(job.mode, modes.Table()).c_str(), job.startLevel);
            return;
        // Only kOk and kMismatch get past the switch; the other verdicts have no replayed results
        // to print.
        default:
            break;
    }
    const GameResults& a = job.stored;
    const GameResults& b = job.replayed;
    std::fprintf(out, "%s  %s  level %3d %3d  score %7d %7d  time %s %s  grade %-2s %-2s  roll %4d %4d  %s\n",
                 label.c_str(), ModeText(job.mode, modes.Table()).c_str(), a.finalLevel, b.finalLevel, a.score, b.score, ReplayTimeText(a.playTime).c_str(),
                 ReplayTimeText(b.playTime).c_str(), Game::GradeName(a.grade), Game::GradeName(b.grade), a.rollFrames,
                 b.rollFrames, job.verdict == Verdict::kOk ? "OK" : "MISMATCH");
}

// The fixed text and five integers of at most 11 characters each fit well within the buffer. Time
// and grade stay plain numbers here, unlike in the text output.
std::string ResultsJson(const GameResults& r) {
    char text[256];
    std::snprintf(text, sizeof text,
                  "{\"finalLevel\": %d, \"score\": %d, \"playTime\": %d, \"grade\": %d, \"rollFrames\": %d}",
                  r.finalLevel, r.score, r.playTime, r.grade, r.rollFrames);
    return text;
}

// The comma goes in front of every object but the first, so the list never ends in one. first must
// therefore mean "nothing printed yet", not "index 0", as some Jobs print nothing.
void PrintJson(const Job& job, bool first, std::FILE* out) {
    // Indexed by the value of Verdict, so the order must follow the enum.
    static const char* const kVerdicts[] = {"ok", "mismatch", "unplayable", "not a replay record", "damaged"};
    std::fprintf(out, "%s\n {\"save\": %s, \"record\": %d, \"verdict\": \"%s\"", first ? "" : ",",
                 JsonText(job.save).c_str(), job.record, kVerdicts[int(job.verdict)]);
    if (job.verdict == Verdict::kOk || job.verdict == Verdict::kMismatch)
        std::fprintf(out, ", \"mode\": %d, \"stored\": %s, \"replayed\": %s", job.mode, ResultsJson(job.stored).c_str(),
                     ResultsJson(job.replayed).c_str());
    std::fputs("}", out);
}

}  // namespace

int RunVerify(int argc, const char* const* argv, std::FILE* out, std::FILE* err) {
    CommandLine line;
    if (!ReadCommandLine(argc, argv, 1, {"json"}, {"jobs", "modes"}, line, err) || line.args.empty())
        return Usage(err, "verify");
    ModeNames modes;
    if (!LoadModeNames(line, modes, err)) return kExitError;
    // hardware_concurrency may return 0 when the number is unknown; one thread is used then.
    long jobsWanted = long(std::max(1u, std::thread::hardware_concurrency()));
    if (line.Has("jobs") && (!ParseCount(line.Option("jobs"), 1024, jobsWanted) || jobsWanted < 1)) {
        Complain(err, "--jobs %s: not a number of threads", line.Option("jobs").c_str());
        return kExitError;
    }

    // Arguments: a save file, then the record numbers of that file (none: every item).
    struct SaveArgs {
        std::string path;
        std::vector<int> records;
    };
    std::vector<SaveArgs> saves;
    for (const std::string& a : line.args) {
        long n;
        // An existing path wins over a number: with a file named 12 in the folder, the argument 12
        // means that file and not record 12. A number above 100000 is taken as a path too.
        const bool number = ParseCount(a, 100000, n) && !IsExistingPath(a);
        // A record number needs a save file before it to belong to.
        if (number && saves.empty()) return Usage(err, "verify");
        if (number)
            saves.back().records.push_back(int(n));
        else
            saves.push_back({a, {}});
    }

    std::vector<std::unique_ptr<Job>> jobs;
    int status = kExitOk;
    for (const SaveArgs& s : saves) {
        SaveArchive archive;
        // All files are opened before any game is played, so one that cannot be used ends the
        // command before it prints any result.
        if (!OpenArchive(archive, s.path, err)) return kExitError;
        std::vector<int> records = s.records;
        const bool every = records.empty();
        if (every)
            for (int n = 0; n < archive.count; ++n) records.push_back(n);
        for (int n : records) {
            auto job = std::make_unique<Job>();
            job->save = s.path;
            job->record = n;
            job->asked = !every;
            Game::CReplay reader;
            job->loaded = Game::LoadReplay(&archive, n, reader.data);
            if (job->loaded) {
                std::copy(reader.data, reader.data + Game::kReplayBytes, job->bytes);
                const Game::ReplayHeader h = Game::ReadReplayHeader(reader.data);
                job->mode = h.mode;
                job->startLevel = h.startLevel;
                job->stored = StoredResults(reader.data);
            } else if ((job->damaged = IsDamagedItem(archive, n)) || job->asked) {
                // A damaged record is a damaged file, and asking by number for one that is
                // none an error; listing every item only skips what is no replay.
                Complain(err, "%s: %s", s.path.c_str(), WhyNoRecord(archive, n).c_str());
                // The error is remembered and the loop goes on, so the other records are still
                // verified.
                status = kExitError;
                // An asked item that is no record is finished with its message, and the print loop
                // passes over it. A damaged one stays open so that Check gives it its verdict and
                // it gets a line of its own.
                job->done = !job->damaged;
            }
            jobs.push_back(std::move(job));
        }
    }

    // Workers take the next record in turn; the main thread prints them in order.
    std::atomic<size_t> next{0};
    std::mutex mutex;
    std::condition_variable finished;
    // No more threads than records: 8 wanted for 3 records start 3. With no records one worker
    // starts and ends at once.
    const size_t workerCount = std::min<size_t>(size_t(jobsWanted), std::max<size_t>(jobs.size(), 1));
    std::vector<std::thread> workers;
    for (size_t w = 0; w < workerCount; ++w)
        workers.emplace_back([&] {
            // fetch_add hands out each index once, so no two workers share a Job; an index past
            // the end stops the worker.
            for (size_t i; (i = next.fetch_add(1)) < jobs.size();) {
                if (!jobs[i]->done) Check(*jobs[i]);
                // Setting done under the lock makes Check's results visible to the main thread and
                // keeps the wake-up from slipping between its test of done and its wait.
                std::lock_guard<std::mutex> lock(mutex);
                jobs[i]->done = true;
                finished.notify_all();
            }
        });

    const bool json = line.Has("json"), severalSaves = saves.size() > 1;
    Progress progress(err, "verify", long(jobs.size()));
    int ok = 0, mismatched = 0, skipped = 0, damaged = 0;
    bool first = true;
    if (json) std::fputs("{\"records\": [", out);
    for (size_t i = 0; i < jobs.size(); ++i) {
        {
            std::unique_lock<std::mutex> lock(mutex);
            // The condition is tested before waiting, so a Job that finished early costs no wait,
            // and a stray wake-up does no harm.
            finished.wait(lock, [&] { return jobs[i]->done; });
        }
        const Job& job = *jobs[i];
        // Counts the Jobs reached in printing order; later ones that are already finished do not
        // show yet.
        progress.Update(long(i + 1));
        if (!job.loaded && job.asked && !job.damaged) continue;  // already complained about
        if (json)
            PrintJson(job, first, out);
        else
            PrintText(job, severalSaves, modes, out);
        first = false;
        if (job.verdict == Verdict::kOk) ++ok;
        // A record that cannot be played back counts as a mismatch, as its text line also says.
        if (job.verdict == Verdict::kMismatch || job.verdict == Verdict::kUnplayable) ++mismatched;
        if (job.verdict == Verdict::kNotARecord) ++skipped;
        if (job.verdict == Verdict::kDamaged) ++damaged;
        // Lets whoever reads the output through a pipe see each result as it comes.
        std::fflush(out);
    }
    // Every Job is done by now, but the threads may still be leaving their loops. They use the
    // locals above, and destroying a thread that was not joined ends the program.
    for (std::thread& t : workers) t.join();
    progress.Finish();
    // The text total counts OK and mismatched records only: 5 OK, 1 mismatched and 2 skipped read
    // "6 records verified".
    if (json)
        std::fprintf(out, "%s], \"ok\": %d, \"mismatch\": %d, \"skipped\": %d, \"damaged\": %d}\n",
                     first ? "" : "\n", ok, mismatched, skipped, damaged);
    else
        std::fprintf(out, "%d record%s verified: %d OK, %d mismatched, %d skipped%s\n", ok + mismatched,
                     ok + mismatched == 1 ? "" : "s", ok, mismatched, skipped,
                     damaged ? (", " + std::to_string(damaged) + " damaged").c_str() : "");
    // An error noted while loading outranks a mismatch. Skipped items alone leave the status at
    // kExitOk.
    if (mismatched > 0 && status == kExitOk) status = kExitMismatch;
    return status;
}

}  // namespace ReplayTool
