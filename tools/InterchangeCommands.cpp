/*
 * Implements cdstool's import and export commands on top of the interchange library. runImport
 * reads every input list into one in-memory station table, sharing a single DuplicateAddressIndex
 * so that an address seen in an earlier file counts as a duplicate in a later one. It prints one
 * report line per file on err, collects the same figures as JSON, and saves the table only after
 * all inputs were read and at least one station was imported. Any unreadable input ends the run
 * through failImport, and nothing is written. runExport picks a format from --format or the
 * output's name, loads the table, turns it into station values and writes the list; dataset
 * exceptions in both commands pass through runStep.
 */
#include "tools/InterchangeCommands.h"

#include <new>

#include <nlohmann/json.hpp>

#include "dataset/ClientDataSet.h"
#include "dataset/Exceptions.h"
#include "interchange/DuplicateAddressIndex.h"
#include "interchange/EntryToStation.h"
#include "interchange/PlaylistReader.h"
#include "interchange/StationImport.h"
#include "interchange/StationListExport.h"
#include "platform/AppPaths.h"
#include "platform/Unicode.h"
#include "tools/Commands.h"

namespace {

// Prefix on every line written to err, so the tool's own messages stand apart from text quoted
// from a file.
const char* const kProgram = "cdstool: ";

using Json = nlohmann::ordered_json;

std::string utf8(const std::u16string& text) {
    return utf16ToUtf8(text);
}

// Runs a dataset step; its exceptions become one message on `err`.
template <typename Step>
bool runStep(std::ostream& err, const std::string& context, Step step) {
    // Returns true only when the step finished. Otherwise it prints one line and returns false,
    // and the caller stops. bad_alloc has to be caught before std::exception, its base class, or
    // the memory message would never be printed.
    try {
        step();
        return true;
    } catch (const Exception& e) {
        err << kProgram << context << utf8(e.Message()) << '\n';
    } catch (const std::bad_alloc&) {
        err << kProgram << context << "not enough memory\n";
    } catch (const std::exception& e) {
        err << kProgram << context << e.what() << '\n';
    }
    return false;
}

// For the m3u fixture this gives "skipped 3 (no address 1, invalid address 1, address too long 0,
// duplicate 1); names cut 0". The replaced-values part is added only when that count is above
// zero.
std::string skippedText(const ImportReport& r) {
    return "skipped " + std::to_string(r.skipped()) + " (no address " +
           std::to_string(r.noAddress) + ", invalid address " + std::to_string(r.invalidAddress) +
           ", address too long " + std::to_string(r.addressTooLong) + ", duplicate " +
           std::to_string(r.duplicate) + "); names cut " + std::to_string(r.namesCut) +
           (r.replacedValues > 0
                ? "; values with replaced characters " + std::to_string(r.replacedValues)
                : "");
}

// Same figures as skippedText, plus the cut names turned into UTF-8 and the dropped homepages. The
// per-file reports and the total both use this shape.
Json reportJson(const ImportReport& r) {
    Json report;
    report["entries"] = r.entries;
    report["imported"] = r.imported;
    report["skipped"] = {{"total", r.skipped()},
                         {"noAddress", r.noAddress},
                         {"invalidAddress", r.invalidAddress},
                         {"addressTooLong", r.addressTooLong},
                         {"duplicate", r.duplicate}};
    report["namesCut"] = r.namesCut;
    Json cut = Json::array();
    for (const std::u16string& name : r.cutNames) cut.push_back(utf8(name));
    report["cutNames"] = std::move(cut);
    report["homepagesDropped"] = r.homepagesDropped;
    report["replacedValues"] = r.replacedValues;
    return report;
}

void printJson(std::ostream& out, const Json& document) {
    // Indent of 2 and no ASCII escaping. The replace handler puts in a replacement character for
    // invalid UTF-8 in names instead of throwing while the report is printed.
    out << document.dump(2, ' ', false, Json::error_handler_t::replace) << '\n';
}

// An input that could not be read: the message on `err` and, for --json, in the report.
// One input could not be read: nothing is written. The reports of the inputs read before it
// stay in the JSON report, the failed one with its error.
int failImport(const ImportOptions& options, const std::string& input, const std::string& message,
               Json files, std::ostream& out, std::ostream& err) {
    // `files` is taken by value, so callers move their array in and the failed input's entry is
    // added to it.
    err << kProgram << message << '\n';
    err << kProgram << "nothing written to " << options.output << '\n';
    if (options.json) {
        files.push_back(Json{{"file", input}, {"error", message}});
        printJson(out, Json{{"output", options.output},
                            {"written", false},
                            {"error", message},
                            {"files", std::move(files)}});
    }
    return kExitFailure;
}

}  // namespace

int runImport(const ImportOptions& options, std::ostream& out, std::ostream& err) {
    // Every input goes into one station table, by the window's import, and the table is
    // written once all were read.
    TClientDataSet table(u"ClientDataSet1");
    // Fields must be defined before CreateDataSet opens the empty table that the imports append
    // to.
    defineStationFields(table.FieldDefs());
    table.CreateDataSet();
    // Shared by all inputs. When the same list is given twice, the second copy's entries all meet
    // addresses already taken, so it imports 0.
    DuplicateAddressIndex addresses;
    ImportReport total;
    Json files = Json::array();

    for (const std::string& input : options.inputs) {
        const std::u16string name = utf8ToUtf16(input);
        PlaylistImport import;
        // An exception from the import returns right away, with only runStep's line: no "nothing
        // written" line and no JSON report.
        if (!runStep(err, input + ": ", [&] {
                import = importPlaylistFileInto(table, name, options.format, addresses);
            })) {
            return kExitFailure;
        }
        // The file result converts to false when the input could not be opened. The message is
        // built from the full path and the system's reason, e.g. "Cannot open file
        // "…/missing.m3u". No such file or directory".
        if (!import.file) {
            return failImport(options, input,
                              utf8(formatMessage(u"Cannot open file \"%s\". %s",
                                                 {expandFileName(name), import.file.message()})),
                              std::move(files), out, err);
        }
        if (!import.reading.ok()) {
            return failImport(options, input,
                              input + ": not a valid " +
                                  std::string(playlistFormatName(import.reading.format)) +
                                  " list: " + playlistErrorText(import.reading.error),
                              std::move(files), out, err);
        }
        const ImportReport& report = import.report;
        err << kProgram << input << ": " << playlistFormatName(import.reading.format) << ", "
            << textEncodingName(import.reading.encoding) << ", " << report.entries
            << " entries, imported " << report.imported << "; " << skippedText(report) << '\n';
        Json file = reportJson(report);
        file["file"] = input;
        file["format"] = playlistFormatName(import.reading.format);
        file["encoding"] = textEncodingName(import.reading.encoding);
        files.push_back(std::move(file));
        // Adds every counter of this file's report into the run's total, which drives the save
        // decision and the final line.
        total += report;
    }

    bool written = false;
    // With no station imported the table is not saved, so an existing output file keeps its old
    // bytes.
    if (total.imported == 0) {
        err << kProgram << "no station could be imported; " << options.output
            << " was not written\n";
    } else {
        written = runStep(err, options.output + ": ", [&] {
            // Folds the pending inserts into the table's data before saving.
            table.MergeChangeLog();
            table.SaveToFile(utf8ToUtf16(options.output));
        });
        if (written) {
            err << kProgram << "imported " << total.imported << " stations into " << options.output
                << "; " << skippedText(total) << '\n';
        }
    }
    if (options.json) {
        // update() adds the total's keys after "output" and "written", and "files" is set last.
        Json report{{"output", options.output}, {"written", written}};
        report.update(reportJson(total));
        report["files"] = std::move(files);
        printJson(out, report);
    }
    // Exit status 0 only when the output was saved.
    return written ? 0 : kExitFailure;
}

int runExport(const std::string& input, const std::string& output,
              std::optional<PlaylistFormat> format, std::ostream& out, std::ostream& err) {
    // An explicit --format wins; otherwise the output name's extension decides, in any letter case
    // according to the tests (out.M3U).
    const std::optional<PlaylistFormat> chosen =
        format ? format : playlistFormatFromFileName(output);
    if (!chosen) {
        err << kProgram << output
            << ": the extension names no list format (.m3u, .m3u8, .pls, .xspf, .csv, .json); "
               "give one with --format\n";
        return kExitFailure;
    }
    TClientDataSet table(u"ClientDataSet1");
    std::vector<StationValues> stations;
    // Loading and conversion share one step, so a missing file or one that is not a station packet
    // both fail with the input's name as prefix.
    if (!runStep(err, input + ": ", [&] {
            table.LoadFromFile(utf8ToUtf16(input));
            stations = readStations(table);
        })) {
        return kExitFailure;
    }
    const std::u16string name = utf8ToUtf16(output);
    const StationListExport written = exportStationList(name, *chosen, stations);
    // Converts to false when the output could not be created, e.g. when its folder does not exist.
    // The message then names the expanded path.
    if (!written.file) {
        err << kProgram
            << utf8(formatMessage(u"Cannot create file \"%s\". %s",
                                  {expandFileName(name), written.file.message()}))
            << '\n';
        return kExitFailure;
    }
    // Reports the format's description and how many stations were written, e.g. "…/out.pls: PLS
    // playlist, 5 stations".
    out << output << ": " << playlistFormatRow(*chosen).description << ", " << written.written
        << " stations\n";
    // Stations whose address the format cannot hold are left out. Only a warning follows, and the
    // exit status stays 0.
    if (written.notCarried > 0) {
        err << kProgram << output << ": " << written.notCarried
            << " stations left out: the format cannot hold their addresses\n";
    }
    return 0;
}
