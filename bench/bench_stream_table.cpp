// streamTable of the station table, measured in one run against two peers over the same rows:
//  - a plain serializer of the same rows (bench/PlainRowCodec.h: length-prefixed fields into a
//    buffer kept from one iteration to the next, read from columns held in memory as the table
//    holds its rows). Both are compared in rows per second: the two formats differ in size, and
//    the work asked of each is the same rows, so a more verbose format earns nothing. The
//    packet's MB/s is printed beside it;
//  - the same 1 000 000 rows inserted into an in-memory SQLite table in one transaction with a
//    prepared statement (rows per second; the ratio is our throughput over SQLite's).
// Both sides write into a buffer kept across iterations and filled once before the first, so
// that neither pays for fresh pages (whose cost swings widely from run to run).

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>

#include "bench/BenchSummary.h"
#include "bench/PlainRowCodec.h"
#include "bench/SqlitePeer.h"
#include "bench/StationRows.h"

namespace {
constexpr std::size_t kRowCounts[] = {10'000, 1'000'000};
constexpr std::size_t kPeerRows = 1'000'000;

const StationRowPool& rowPool() {
    static const StationRowPool pool;
    return pool;
}

struct PreparedTable {
    std::unique_ptr<TClientDataSet> dataSet;
    std::size_t packetBytes = 0;
};

// Tables are built once per row count, on first use, outside any measurement.
PreparedTable& preparedTable(std::size_t rows) {
    static std::map<std::size_t, PreparedTable> tables;
    PreparedTable& table = tables[rows];
    if (!table.dataSet) {
        table.dataSet = buildStationDataSet(rows, rowPool());
        table.packetBytes = streamStationTable(*table.dataSet).size();
    }
    return table;
}

std::string rowsName(const char* what, std::size_t rows) {
    return std::string(what) + "/rows:" + std::to_string(rows);
}

void setRowRate(benchmark::State& state, std::size_t rows) {
    state.counters["rows/s"] = benchmark::Counter(static_cast<double>(rows),
                                                  benchmark::Counter::kIsIterationInvariantRate);
}

void streamTableBench(benchmark::State& state, std::size_t rows) {
    PreparedTable& table = preparedTable(rows);
    IDSBase& engine = *table.dataSet->DSBase();
    std::vector<unsigned char> packet;
    if (engine.streamTable(packet) != DBIERR_NONE) state.SkipWithError("streamTable failed");
    for (auto _ : state) {
        if (engine.streamTable(packet) != DBIERR_NONE) {
            state.SkipWithError("streamTable failed");
            break;
        }
        benchmark::DoNotOptimize(packet.data());
    }
    setRowRate(state, rows);
    state.counters["MB/s"] = benchmark::Counter(static_cast<double>(table.packetBytes) / 1e6,
                                                benchmark::Counter::kIsIterationInvariantRate);
    state.counters["packet_MB"] = static_cast<double>(table.packetBytes) / 1e6;
}

void plainWriteBench(benchmark::State& state, std::size_t rows) {
    const PlainColumns columns = plainStationColumns(rowPool(), rows);
    std::vector<unsigned char> bytes;
    writePlainRows(columns, bytes);
    for (auto _ : state) {
        writePlainRows(columns, bytes);
        benchmark::DoNotOptimize(bytes.data());
        benchmark::ClobberMemory();
    }
    setRowRate(state, rows);
    state.counters["MB/s"] = benchmark::Counter(static_cast<double>(bytes.size()) / 1e6,
                                                benchmark::Counter::kIsIterationInvariantRate);
    state.counters["output_MB"] = static_cast<double>(bytes.size()) / 1e6;
}

// The same rows into a new in-memory database; opening it and closing it are not timed.
void sqliteInsertBench(benchmark::State& state, std::size_t rows) {
    const SqliteStationRows values(rowPool());
    for (auto _ : state) {
        state.PauseTiming();
        auto database = std::make_unique<SqliteStationTable>();
        state.ResumeTiming();
        database->insertRows(values, rows);
        state.PauseTiming();
        database.reset();
        state.ResumeTiming();
    }
}

double millionRowsPerSecond(const RunFigures& run, std::size_t rows) {
    return static_cast<double>(rows) / run.secondsPerIteration / 1e6;
}
}  // namespace

int main(int argc, char** argv) {
    for (std::size_t rows : kRowCounts) {
        benchmark::RegisterBenchmark(rowsName("stream_table", rows).c_str(), streamTableBench, rows)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark(rowsName("plain_write", rows).c_str(), plainWriteBench, rows)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
    benchmark::RegisterBenchmark(rowsName("sqlite_insert", kPeerRows).c_str(), sqliteInsertBench,
                                 kPeerRows)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    BenchSummary summary;
    if (!summary.runBenchmarks(argc, argv)) return 1;

    const std::string plainGoal =
        "streamTable, 1 M stations, vs a plain serializer of the same rows";
    for (std::size_t rows : kRowCounts) {
        const RunFigures* stream = summary.find(rowsName("stream_table", rows));
        const RunFigures* plain = summary.find(rowsName("plain_write", rows));
        const bool isGoal = rows == 1'000'000;
        const std::string title =
            isGoal ? plainGoal
                   : "streamTable " + std::to_string(rows) + " rows vs a plain serializer";
        if (!stream || !plain) {
            if (isGoal)
                summary.goalNotMeasured(title, true, 0.5);
            else
                summary.notMeasured(title);
        } else if (isGoal) {
            summary.goalAtLeast(title, millionRowsPerSecond(*stream, rows),
                                millionRowsPerSecond(*plain, rows), "M rows/s", 0.5);
        } else {
            summary.compare(title, millionRowsPerSecond(*stream, rows),
                            millionRowsPerSecond(*plain, rows), "M rows/s");
        }
    }

    const std::string peerGoal = "streamTable vs SQLite in-memory insert of the same rows";
    const RunFigures* stream = summary.find(rowsName("stream_table", kPeerRows));
    const RunFigures* insert = summary.find(rowsName("sqlite_insert", kPeerRows));
    if (!stream || !insert)
        summary.goalNotMeasured(peerGoal, true, 10);
    else
        summary.goalAtLeast(peerGoal, millionRowsPerSecond(*stream, kPeerRows),
                            millionRowsPerSecond(*insert, kPeerRows), "M rows/s", 10);
    return summary.finish();
}
