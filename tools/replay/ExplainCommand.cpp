// explain: the post-mortem of a game's grade. The record is re-run through the rules
// (the re-simulation the game's seeking uses) and the rules' own state is read frame by
// frame: per section its levels, time, clears by size, grade points, internal and shown
// grade and medals; then every condition of the top grade as the rules judge it on the
// frame they decide, and mode 4's marks. Nothing is judged a second time here.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "frontend/ReplayResim.h"
#include "frontend/SectionSplits.h"
#include "game/engine/ModeRules.h"
#include "game/engine/Play.h"
#include "game/rules/Grading.h"
#include "game/rules/SinglePlay.h"
#include "save/SaveArchive.h"
#include "save/SingleReplay.h"
#include "tools/replay/Commands.h"
#include "tools/replay/ModeNamesFile.h"
#include "tools/replay/Playback.h"
#include "tools/replay/ToolCommon.h"

namespace ReplayTool {

namespace {


// What one section added to the game. Clears are the difference between its opening and its
// closing, while the grade figures are the game's running totals as they stood at the close.
struct SectionFacts {
    int index = 0;
    int firstLevel = 0, lastLevel = 0;
    int time = 0;
    int clears[4] = {};
    int gradePoints = 0, internalGrade = 0, grade = 0;
    int medalsBefore[Game::kMedalCount] = {}, medalsAfter[Game::kMedalCount] = {};
};

// A mark of mode 4 as the rules gave it: the frame, the play time and the level then.
struct Mark {
    // While this is false the other fields stay 0, and the JSON output writes those zeros next to
    // "happened": false.
    bool happened = false;
    int frame = 0, playTime = 0, level = 0;
};

// Collects the facts while the simulator replays the record. Frame 0 opens the first section, a
// change of section closes one and opens the next, and game over closes the last. Exactly one
// section is being filled at a time, the one at the back of the list.
class ExplainObserver : public Game::IReplayFrameObserver {
public:
    void OnReplayFrame(int frame, Game::CSinglePlay& g) override {
        const Game::CPlay& play = g.Play();
        const Game::SingleScoreSheet& sheet = g.Sheet();
        // Has to come first: the code below uses sections.back(), which needs the entry that Open
        // adds here.
        if (frame == 0) {
            startLevel = play.level;
            Open(g);
            return;
        }
        // Levels are followed only on frames that ran in the playing state and outside the roll,
        // so the roll opens no section of its own. The last section stays open through it and
        // takes its figures at game over.
        const bool playing = g.Flow().stateAtUpdate == Game::kSingleStatePlaying;
        const int section = Game::SectionOf(play.level);
        // Close and Open read the same sheet on this frame, so a clear already counted goes to the
        // old section and is not counted again in the new one. Close must run first, because Open
        // overwrites clearsAtOpen.
        if (playing && section != sections.back().index && play.clearState != Game::kClearInRoll) {
            Close(g, sections.back());
            Open(g);
        }
        // Runs after the section change, so the old section keeps the last level seen inside it. A
        // step from 98 to 101 leaves the old one ending at 98 and starts the new one at 101.
        if (playing && play.clearState != Game::kClearInRoll) sections.back().lastLevel = play.level;
        // The rules decide the roll type on the first frame the final level is reached.
        if (!judged && Game::ModeRulesOf(play.mode).grades && play.clearState == Game::kClearReachedStop) {
            // Set once and never cleared, so the conditions and the roll type stay those of this
            // frame, whatever the sheet shows later in the roll.
            judged = true;
            judgedFrame = frame;
            judgedLevel = play.level;
            rollTypeThen = sheet.rollType;
            Game::JudgeInvisibleRoll(sheet.playTime, sheet.sectionTime, sheet.fourLinesBySection, sheet.grade,
                                     conditions);
        }
        // Each mark is latched on the first frame that shows it; later frames leave its time
        // alone.
        if (Game::ModeRulesOf(play.mode).marks) {
            if (!markM.happened && sheet.grade == Game::kGradeM) markM = {true, frame, sheet.playTime, play.level};
            if (!markGM.happened && sheet.grade == Game::kGradeGM) markGM = {true, frame, sheet.playTime, play.level};
            // Must stay ahead of the level 500 test, which reads cutOff.happened on the same
            // frame. In the other order a cut-off would record level 500 a frame late.
            if (!cutOff.happened && play.stopAt500) cutOff = {true, frame, sheet.playTime, play.level};
            // The cut-off sets the previous level to 500 on the very frame 500 is
            // reached, so that frame shows as the cut-off rather than as a rise.
            if (!reached500.happened && ((play.previousLevel < Game::kModeFourCutOffLevel &&
                                          play.level >= Game::kModeFourCutOffLevel) ||
                                         cutOff.happened))
                reached500 = {true, frame, sheet.playTime, play.level};
        }
        // Close assigns every figure afresh instead of adding to it, so calling it again on
        // another game-over frame replaces the values and doubles nothing.
        if (g.Flow().stateAtUpdate == Game::kSingleStateGameOver) Close(g, sections.back());
    }

    // Takes the snapshot that Close later subtracts from. There is room for one set of clears
    // only, so the previous section must be closed before this is called.
    void Open(const Game::CSinglePlay& g) {
        const Game::SingleScoreSheet& sheet = g.Sheet();
        SectionFacts s;
        s.index = Game::SectionOf(g.Play().level);
        s.firstLevel = s.lastLevel = g.Play().level;
        std::memcpy(clearsAtOpen, sheet.clearsBySize, sizeof clearsAtOpen);
        std::memcpy(s.medalsBefore, sheet.medalLevel, sizeof s.medalsBefore);
        sections.push_back(s);
    }
    void Close(const Game::CSinglePlay& g, SectionFacts& s) {
        const Game::SingleScoreSheet& sheet = g.Sheet();
        // A level may map to a section outside the table of times; such a section shows 0 instead
        // of reading past the array.
        s.time = s.index >= 0 && s.index < Game::kSectionCount ? sheet.sectionTime[s.index] : 0;
        // The sheet counts over the whole game: 12 singles at the opening and 15 at the close make
        // 3 for this section.
        for (int i = 0; i < 4; ++i) s.clears[i] = sheet.clearsBySize[i] - clearsAtOpen[i];
        s.gradePoints = sheet.gradePoints;
        s.internalGrade = sheet.internalGrade;
        s.grade = sheet.grade;
        std::memcpy(s.medalsAfter, sheet.medalLevel, sizeof s.medalsAfter);
    }

    // The level on frame 0. RunExplain reports the mode's marks only if this is 0.
    int startLevel = 0;
    // In the order of play; the last entry is the one still being filled.
    std::vector<SectionFacts> sections;
    // Belongs to the section now open, so it is kept here and not in SectionFacts.
    int clearsAtOpen[4] = {};
    bool judged = false;
    int judgedFrame = 0, judgedLevel = 0, rollTypeThen = 0;
    // Filled only when judged is set; both outputs check that flag before reading them.
    Game::RollCondition conditions[Game::kRollConditionCount] = {};
    Mark markM, markGM, cutOff, reached500;
};

// Indexed like medalLevel in the score sheet, so the order here must follow the order of the
// medals there.
const char* const kMedalNames[Game::kMedalCount] = {"all-clear", "section-time", "4-line",
                                                    "recovery",  "rotation",     "chain"};

std::string MedalsEarned(const SectionFacts& s) {
    std::string text;
    for (int k = 0; k < Game::kMedalCount; ++k)
        if (s.medalsAfter[k] > s.medalsBefore[k])
            text += std::string(text.empty() ? "" : ", ") + kMedalNames[k] + " " + std::to_string(s.medalsAfter[k]);
    return text.empty() ? "-" : text;
}

// How each rule's conditions read in the table: %d is the section judged, and
// %d-%d the rule's run of sections where two rules judge one section alike.
struct ConditionLabel {
    // Compared by text with the name the rules give a condition, so it must match that name
    // exactly. A name with no entry here falls back to the plain wording in ConditionText.
    const char* what;
    const char* label;
};
constexpr ConditionLabel kConditionLabels[] = {
    {"play time", "play time"},
    {"section time", "time of section %d"},
    {"4-line clears", "4-line clears of section %d (in %d-%d)"},
    {"slower than the section before", "section %d slower than the one before"},
    {"grade", "grade shown"},
};
// The label column is this wide; every label fits in it.
constexpr int kConditionColumn = 40;

// Every label gets the same three numbers in the same order: section, first and last of the rule's
// run. A label may use fewer, since printf ignores surplus arguments, but it cannot reorder them.
// Section 3 of a run 0-4 reads "4-line clears of section 3 (in 0-4)".
std::string ConditionText(const Game::RollCondition& c) {
    const char* format = nullptr;
    for (const ConditionLabel& l : kConditionLabels)
        if (std::strcmp(l.what, c.what) == 0) format = l.label;
    char text[96];
    if (format != nullptr)
        std::snprintf(text, sizeof text, format, c.section, c.ruleFirst, c.ruleLast);
    else if (c.section >= 0)
        std::snprintf(text, sizeof text, "%s of section %d", c.what, c.section);
    else
        std::snprintf(text, sizeof text, "%s", c.what);
    return text;
}

// Each section's time against another record's: this game's time minus the
// other's, where both played the section whole.
struct Against {
    // Stays -1 when no comparison was asked for; the output code tests it to decide whether to
    // print the extra column and totals.
    long record = -1;
    int difference[Game::kSectionCount] = {};
    bool both[Game::kSectionCount] = {};
    long total = 0;
    int sections = 0;
};

// Plays both records and fills against only after every check has passed. On failure it has
// already written the message, and the caller just returns the error status.
bool CompareAgainst(SaveArchive& archive, long n, long m, const std::string& file, Against& against, std::FILE* err) {
    Game::CReplay reader;
    if (!Game::LoadReplay(&archive, int(m), reader.data)) {
        Complain(err, "%s: %s", file.c_str(), WhyNoRecord(archive, int(m)).c_str());
        return false;
    }
    Game::CReplaySimulator simulator(archive);
    Game::ReplayOutline mine, theirs;
    if (!simulator.Outline(int(n), mine) || !simulator.Outline(int(m), theirs)) {
        Complain(err, "%s: record %ld cannot be played to its end", file.c_str(), m);
        return false;
    }
    // Checked after both outlines are made, because the modes are read from them.
    if (mine.mode != theirs.mode) {
        Complain(err, "%s: record %ld is of another mode than record %ld: sections compare within a mode",
                 file.c_str(), m, n);
        return false;
    }
    const Game::GameSplits a = Game::FinishedSplits(mine, int(n)), b = Game::FinishedSplits(theirs, int(m));
    against.record = m;
    for (int s = 0; s < Game::kSectionCount; ++s) {
        // A section that either game did not finish is left out of the differences, the total and
        // the count alike, so the total covers only sections both have.
        if (a.frames[s] == Game::kNoSplit || b.frames[s] == Game::kNoSplit) continue;
        against.both[s] = true;
        // Negative means this game was faster: 3600 frames against 3700 gives -100.
        against.difference[s] = a.frames[s] - b.frames[s];
        against.total += against.difference[s];
        ++against.sections;
    }
    return true;
}

// The sign is taken off before formatting and put in front, so ReplayTimeText gets no negative
// value. Zero counts as positive and shows "+".
std::string SignedTime(long frames) { return (frames < 0 ? "-" : "+") + ReplayTimeText(frames < 0 ? -frames : frames); }

}  // namespace

// Replays the whole record with an ExplainObserver attached, then prints what it gathered either
// as one JSON object or as text tables. Everything that can fail comes before the first write to
// out, so a failed run leaves no partial result there.
int RunExplain(int argc, const char* const* argv, std::FILE* out, std::FILE* err) {
    CommandLine line;
    long n = 0;
    long againstRecord = -1;
    if (!ReadCommandLine(argc, argv, 1, {"json"}, {"against", "modes"}, line, err) || line.args.size() != 2 ||
        !ParseCount(line.args[1], 100000, n) ||
        (line.Has("against") && !ParseCount(line.Option("against"), 100000, againstRecord)))
        return Usage(err, "explain");
    ModeNames modes;
    if (!LoadModeNames(line, modes, err)) return kExitError;
    SaveArchive archive;
    if (!OpenArchive(archive, line.args[0], err)) return kExitError;
    Game::CReplay reader;
    if (!Game::LoadReplay(&archive, int(n), reader.data)) {
        Complain(err, "%s: %s", line.args[0].c_str(), WhyNoRecord(archive, int(n)).c_str());
        return kExitError;
    }
    OneRecordStore store(reader.data);
    Game::CReplaySimulator simulator(store);
    ExplainObserver facts;
    // The store holds a single record, so it is asked for as number 0 whatever n is in the
    // archive. The observer collects its facts during this call.
    const int end = simulator.RunTo(0, Game::kMaxReplayFrames, &facts);
    const Game::CSinglePlay& g = simulator.Game();
    const Game::SingleScoreSheet& sheet = g.Sheet();
    // Reaching game over is also what makes the observer close its last section. A run that stops
    // earlier would leave that section's time, clears and grade at zero, so it is refused.
    if (end < 0 || g.Flow().stateAtUpdate != Game::kSingleStateGameOver) {
        Complain(err, "%s: record %ld cannot be played to its end", line.args[0].c_str(), n);
        return kExitError;
    }
    Against against;
    if (againstRecord >= 0 && !CompareAgainst(archive, n, againstRecord, line.args[0], against, err)) return kExitError;
    char listLine[Game::kReplayLineBytes];
    Game::ReplayListLine(&archive, int(n), listLine);
    const int mode = g.Play().mode;
    const Game::ModeRules& rules = Game::ModeRulesOf(mode);
    // The observer records marks from any start level; they are reported only for a game begun at
    // level 0.
    const bool graded = rules.grades, marks = rules.marks && facts.startLevel == 0;

    // This branch writes the complete object and returns, so the text report below never mixes
    // with it. Times stay in frames.
    if (line.Has("json")) {
        std::fprintf(out, "{\"record\": %ld, \"mode\": %d, \"startLevel\": %d, \"frames\": %d, \"sections\": [", n,
                     mode, facts.startLevel, end);
        for (size_t i = 0; i < facts.sections.size(); ++i) {
            const SectionFacts& s = facts.sections[i];
            std::fprintf(out,
                         "%s\n {\"section\": %d, \"levels\": [%d, %d], \"time\": %d, \"clears\": [%d, %d, %d, %d],"
                         " \"gradePoints\": %d, \"internalGrade\": %d, \"grade\": %s, \"medals\": %s}",
                         i ? "," : "", s.index, s.firstLevel, s.lastLevel, s.time, s.clears[0], s.clears[1],
                         s.clears[2], s.clears[3], s.gradePoints, s.internalGrade,
                         JsonText(Game::GradeName(s.grade)).c_str(), JsonText(MedalsEarned(s)).c_str());
        }
        std::fputs("\n]", out);
        if (against.record >= 0) {
            std::fprintf(out, ", \"against\": {\"record\": %ld, \"sections\": [", against.record);
            bool first = true;
            for (int s = 0; s < Game::kSectionCount; ++s) {
                // Sections not finished by both games are absent from the array, not written as a
                // difference of 0.
                if (!against.both[s]) continue;
                std::fprintf(out, "%s{\"section\": %d, \"difference\": %d}", first ? "" : ", ", s, against.difference[s]);
                first = false;
            }
            std::fprintf(out, "], \"total\": %ld}", against.total);
        }
        if (graded) {
            std::fprintf(out, ", \"topGrade\": {\"judged\": %s", facts.judged ? "true" : "false");
            // The frame, roll type and conditions appear only for a judged game; rollFrames and
            // finalGrade follow in either case.
            if (facts.judged) {
                std::fprintf(out, ", \"frame\": %d, \"rollType\": %d, \"conditions\": [", facts.judgedFrame,
                             facts.rollTypeThen);
                for (int i = 0; i < Game::kRollConditionCount; ++i) {
                    const Game::RollCondition& c = facts.conditions[i];
                    // The key itself tells the direction of the bound: a measured 5 with "atMost":
                    // 10 is met, while the same 5 with "atLeast": 10 is not.
                    std::fprintf(out, "%s\n  {\"condition\": %s, \"section\": %d, \"measured\": %d, \"%s\": %d, \"met\": %s}",
                                 i ? "," : "", JsonText(c.what).c_str(), c.section, c.measured,
                                 c.atMost ? "atMost" : "atLeast", c.bound, c.met ? "true" : "false");
                }
                std::fputs("]", out);
            }
            std::fprintf(out, ", \"rollFrames\": %d, \"finalGrade\": %s}", sheet.rollFrames,
                         JsonText(Game::GradeName(sheet.grade)).c_str());
        }
        if (marks) {
            // Starts with a comma each time, which is right because cutOffFrames always stands
            // before the first mark.
            auto mark = [&](const char* name, const Mark& m) {
                std::fprintf(out, ", \"%s\": {\"happened\": %s, \"frame\": %d, \"playTime\": %d}", name,
                             m.happened ? "true" : "false", m.frame, m.playTime);
            };
            std::fprintf(out, ", \"marks\": {\"cutOffFrames\": %d", Game::kModeFourCutOffFrames);
            mark("level500", facts.reached500);
            mark("M", facts.markM);
            mark("cutOff", facts.cutOff);
            mark("GM", facts.markGM);
            std::fputs("}", out);
        }
        std::fprintf(out, ", \"result\": %s}\n", JsonText(listLine).c_str());
        return kExitOk;
    }

    std::fprintf(out, "record %ld: %s from level %d, %d frames to GAME OVER\n\n", n,
                 ModeText(mode, modes.Table()).c_str(), facts.startLevel, end);
    const std::string againstHeading = against.record >= 0 ? "  vs " + std::to_string(against.record) + "     " : "";
    std::fprintf(out, "section  levels    time      %s singles doubles triples 4-lines%s  medals\n",
                 againstHeading.c_str(), graded ? "  points internal grade" : "");
    for (const SectionFacts& s : facts.sections) {
        std::fprintf(out, "%5d    %3d-%3d  %s", s.index, s.firstLevel, s.lastLevel, ReplayTimeText(s.time).c_str());
        if (against.record >= 0) {
            // The range test comes first, so an index outside the table never reaches the array.
            // The cell is then padded blanks, which keeps the clears in their columns.
            const bool both = s.index >= 0 && s.index < Game::kSectionCount && against.both[s.index];
            std::fprintf(out, "  %-9s", both ? SignedTime(against.difference[s.index]).c_str() : "");
        }
        std::fprintf(out, "  %7d %7d %7d %7d", s.clears[0], s.clears[1], s.clears[2], s.clears[3]);
        if (graded) std::fprintf(out, "  %6d %8d %5s", s.gradePoints, s.internalGrade, Game::GradeName(s.grade));
        std::fprintf(out, "  %s\n", MedalsEarned(s).c_str());
    }
    // The total is a sum over shared sections only and can differ from the gap between the two
    // games' play times.
    if (against.record >= 0)
        std::fprintf(out, "\nagainst record %ld: %s over the %d section%s both played whole\n", against.record,
                     SignedTime(against.total).c_str(), against.sections, against.sections == 1 ? "" : "s");
    if (graded) {
        std::fputs("\ntop grade (the invisible roll, then surviving it):\n", out);
        if (!facts.judged) {
            std::fprintf(out, "  not judged: the game ended at level %d, before the final level\n", g.Play().level);
        } else {
            // A game started at 999 may have chosen the invisible roll in the level
            // menu: the roll type then says nothing about the conditions.
            bool allMet = true;
            // One unmet condition is enough to turn this false for good.
            for (const Game::RollCondition& c : facts.conditions) allMet = allMet && c.met;
            const bool invisible = facts.rollTypeThen == 3;
            const char* verdict =
                allMet ? (invisible ? "every condition met, the invisible roll" : "every condition met")
                       : (invisible ? "not every condition met; the invisible roll was chosen at the start"
                                    : "not every condition met");
            std::fprintf(out, "  judged at level %d, frame %d: %s\n", facts.judgedLevel, facts.judgedFrame, verdict);
            for (int i = 0; i < Game::kRollConditionCount; ++i) {
                const Game::RollCondition& c = facts.conditions[i];
                // The "FAILED" text is a temporary string, which lives until the whole fprintf
                // call is finished, so its c_str() may be passed here but not stored. The section
                // is named only when the condition has one.
                std::fprintf(out, "  %-*s %6d  %s %5d  %s\n", kConditionColumn, ConditionText(c).c_str(), c.measured,
                             c.atMost ? "at most " : "at least", c.bound,
                             c.met ? "met" : (c.section >= 0 ? "FAILED in section " + std::to_string(c.section)
                                                             : std::string("FAILED")).c_str());
            }
            // Shown only for roll type 3, whose length is the total in the line. The grade is the
            // one at the end of the game, not the one at the judging.
            if (facts.rollTypeThen == 3)
                std::fprintf(out, "  roll survived %d of %d frames: %s\n", sheet.rollFrames, Game::RollFramesFor(3),
                             sheet.grade == Game::kGradeGM ? "GM"
                                                           : (sheet.grade == Game::kGradeM ? "M" : "no final grade"));
        }
    }
    if (marks) {
        std::fputs("\nmode-4 marks (from level 0):\n", out);
        if (!facts.reached500.happened) {
            std::fprintf(out, "  level 500 not reached (the game ended at level %d)\n", g.Play().level);
        } else {
            // M is tested before the cut-off, so a game with both marks reads "M". A dash means
            // that level 500 was reached with neither.
            std::fprintf(out, "  level 500 reached at play time %s (%d frames), cut-off %s (%d frames): %s\n",
                         ReplayTimeText(facts.reached500.playTime).c_str(), facts.reached500.playTime,
                         ReplayTimeText(Game::kModeFourCutOffFrames).c_str(), Game::kModeFourCutOffFrames,
                         facts.markM.happened ? "M" : (facts.cutOff.happened ? "too late: the game ends at 500" : "-"));
        }
        // Printed whether or not level 500 was reached, since it depends on the GM mark alone.
        std::fprintf(out, "  level 999: %s\n", facts.markGM.happened ? "reached, GM" : "not reached");
    }
    // The same list line that the JSON output gives as "result".
    std::fprintf(out, "\nresult: %s\n", listLine);
    return kExitOk;
}

}  // namespace ReplayTool
