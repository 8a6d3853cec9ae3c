// salvage: every record a damaged save file still holds whole, into a new save file,
// with a report of what came back and what was lost.
#include <vector>

#include "game/engine/Replay.h"
#include "save/SaveArchive.h"
#include "save/SaveSalvage.h"
#include "tools/replay/Commands.h"
#include "tools/replay/ToolCommon.h"

namespace ReplayTool {

// Reads the damaged file into memory, lets SalvageSaveImage find the records in it, appends the
// recovered ones to a fresh SaveArchive and writes that to the target. Only then is the report
// printed, as JSON or as text, from the same SalvageReport. The checks come in an order that
// matters: the target must not exist and at least one record must have come back before anything
// is written.
int RunSalvage(int argc, const char* const* argv, std::FILE* out, std::FILE* err) {
    CommandLine line;
    if (!ReadCommandLine(argc, argv, 1, {"json"}, {}, line, err) || line.args.size() != 2)
        return Usage(err, "salvage");
    const std::string& damaged = line.args[0];
    const std::string& target = line.args[1];
    std::vector<uint8_t> bytes;
    std::string why;
    if (!ReadRegularFile(damaged, MaxSaveFileBytes(), bytes, why)) {
        // A longer file is read as far as a save file can reach.
        if (why != "is too large") {
            Complain(err, "%s: %s", damaged.c_str(), why.c_str());
            return kExitError;
        }
        // The second read allows four times the limit, and what it gives is cut back to the limit,
        // so the salvage gets no bytes past it.
        ReadRegularFile(damaged, MaxSaveFileBytes() * 4, bytes, why);
        if (bytes.size() > MaxSaveFileBytes()) bytes.resize(MaxSaveFileBytes());
    }
    // The damaged file is never written, and nothing already there is replaced.
    if (IsExistingPath(target)) {
        Complain(err, "%s: already exists; salvage writes a new file", target.c_str());
        return kExitError;
    }
    const SalvageReport report = SalvageSaveImage(bytes.data(), bytes.size());
    const int recovered = report.RecoveredCount();
    // Stopping here keeps a salvage that found nothing from leaving an empty save file at the
    // target.
    if (recovered == 0) {
        Complain(err, "%s: no intact replay record found", damaged.c_str());
        return kExitError;
    }
    SaveArchive archive;
    archive.SetMessages(false);
    // The reports below count new record numbers on their own, over the recovered items in this
    // same order. Keep the loops in step, or the report names the wrong record: recovered, lost,
    // recovered gives 0, none, 1.
    for (const SalvagedItem& item : report.items)
        if (item.recovered) archive.AppendItem(item.record.data(), int(item.record.size()));
    if (!archive.WriteFile(target.c_str())) {
        ComplainCannotWrite(err, target, archive.WriteErrorText());
        return kExitError;
    }

    // scanned is tested first because a readable table can still have led to a scan; the table's
    // state only matters once a scan was made.
    const char* how = !report.scanned       ? "by its table"
                      : report.tableReadable ? "by scanning (the items do not lie where the table lists them)"
                                             : "by scanning (the table is damaged)";
    if (line.Has("json")) {
        // The count of items is unknown (null) when the header itself is damaged.
        std::fprintf(out, "{\"damaged\": %s, \"written\": %s, \"tableReadable\": %s, \"listed\": %s, \"items\": [",
                     JsonText(damaged).c_str(), JsonText(target).c_str(), report.tableReadable ? "true" : "false",
                     report.listedItems >= 0 ? std::to_string(report.listedItems).c_str() : "null");
        int out_index = 0;
        for (size_t i = 0; i < report.items.size(); ++i) {
            const SalvagedItem& item = report.items[i];
            // Each object is left open here: the recovered branch closes it with newRecord, the
            // other with problem. The comma goes before every item but the first, so the list has
            // no trailing one.
            std::fprintf(out, "%s\n {\"listed\": %d, \"fileOffset\": %ld, \"recovered\": %s", i ? "," : "",
                         item.listed, item.fileOffset, item.recovered ? "true" : "false");
            if (item.recovered)
                std::fprintf(out, ", \"newRecord\": %d}", out_index++);
            else
                std::fprintf(out, ", \"problem\": %s}", JsonText(item.problem).c_str());
        }
        std::fprintf(out, "%s], \"recovered\": %d, \"lost\": %d, \"complete\": %s, \"scanned\": %s}\n", report.items.empty() ? "" : "\n",
                     recovered, report.LostCount(), report.Complete() ? "true" : "false", report.scanned ? "true" : "false");
    } else {
        std::fprintf(out, "%s: read %s\n", damaged.c_str(), how);
        int newIndex = 0;
        for (const SalvagedItem& item : report.items) {
            // A recovered item with a negative listed has no place in the table to name, so the
            // next branch gives its byte offset instead.
            if (item.recovered && item.listed >= 0)
                std::fprintf(out, "  item %3d  recovered as record %d\n", item.listed, newIndex++);
            else if (item.recovered)
                std::fprintf(out, "  at byte %ld  recovered as record %d\n", item.fileOffset, newIndex++);
            else if (item.foreign)
                std::fprintf(out, "  item %3d  left out: %s\n", item.listed, item.problem.c_str());
            else
                std::fprintf(out, "  item %3d  lost: %s\n", item.listed, item.problem.c_str());
        }
        // Only a read by the table gives a total: 5 recovered and 2 lost print as "5 of 7". After
        // a scan the number lost is not printed in the text.
        if (!report.scanned)
            std::fprintf(out, "%d of %d records recovered, %d lost; written to %s\n", recovered,
                         recovered + report.LostCount(), report.LostCount(), target.c_str());
        else if (report.listedItems >= 0)
            std::fprintf(out, "%d records recovered (the header lists %d items; what the table held cannot be told); written to %s\n",
                         recovered, report.listedItems, target.c_str());
        else
            std::fprintf(out, "%d records recovered (the header is damaged; what the file held cannot be told); written to %s\n",
                         recovered, target.c_str());
    }
    // kExitMismatch still comes with a written file and a full report; it says the salvage was not
    // complete. The kExitError returns above all come before any report.
    return report.Complete() ? kExitOk : kExitMismatch;
}

}  // namespace ReplayTool
