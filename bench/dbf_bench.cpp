// The raw table layer on a 100,000-record table of the cable-mark schema:
// a full sequential scan with every field decoded, random reads, appends.

#include "catalogue/DbfTable.h"

#include <benchmark/benchmark.h>
#include <QTemporaryDir>

#include <random>

namespace {

using namespace qvx;

// Times the table layer through its own calls, on files in temporary folders. The two read
// benchmarks share one table, built before the timed loop of whichever runs first, and each opens
// it with a TDbfTable of its own. The append benchmark writes to a separate table, so the shared
// one keeps its kRecords records. Each benchmark sets up one record buffer before its loop and
// reuses it for every record.
constexpr std::uint32_t kRecords = 100'000;

// One table for the whole run, built through the layer's own writer.
struct BenchTable {
    // The initialiser of path uses dir, so dir has to stay declared first.
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("CableM"));

    BenchTable()
    {
        using T = TDbfDataType;
        std::vector<TDbfFieldDef> defs = {{"MID", T::ftInteger, 0, 0},       {"CID", T::ftInteger, 0, 0},
                                          {"CABLEMARK", T::ftString, 60, 0}, {"SGMLENGTH", T::ftFloat, 8, 1},
                                          {"MAXINTER", T::ftFloat, 8, 1},    {"MININTER", T::ftFloat, 8, 1},
                                          {"NODECOUNT", T::ftInteger, 0, 0}, {"REPCOUNT", T::ftInteger, 0, 0},
                                          {"PRICE", T::ftFloat, 8, 2},       {"DELAYM", T::ftFloat, 8, 3}};
        TDbfTable::Create(path, TTypeDBF::Fox2x, defs);
        TDbfTable t;
        t.OpenQuietly(path, false, nullptr);
        // The loop overwrites five of the ten fields in this one buffer; the others stay blank in
        // every record. The indexes follow the order of defs: f[9] is DELAYM.
        QByteArray rec = t.BlankRecord();
        std::span<char> image(rec.data(), std::size_t(rec.size()));
        const auto& f = t.Fields();
        for (std::uint32_t k = 0; k < kRecords; ++k) {
            f[0].SetInteger(image, std::int32_t(k));
            f[1].SetInteger(image, std::int32_t(k % 6));
            f[2].SetText(image, QByteArray("MARK ") + QByteArray::number(k));
            f[3].SetFloat(image, 185.0);
            f[9].SetFloat(image, 0.113);
            t.AppendRecord(image);
        }
    }
};

// Built on the first call, so a run filtered down to the appends doesn't pay for it.
BenchTable& Table()
{
    static BenchTable table;
    return table;
}

void BM_ScanAllRecords(benchmark::State& state)
{
    TDbfTable t;
    t.OpenQuietly(Table().path, true, nullptr);
    QByteArray rec = t.BlankRecord();
    std::span<char> image(rec.data(), std::size_t(rec.size()));
    for (auto _ : state) {
        double sum = 0;
        for (std::uint32_t k = 1; k <= t.RecordCount(); ++k) {
            t.ReadRecord(k, image);
            // Text adds its length and numbers their value, so every decoded field feeds the sum
            // and none can be optimised away.
            for (const TDbfField& f : t.Fields())
                sum +=
                    f.dataType == TDbfDataType::ftString ? double(f.AsText(image).size()) : f.AsFloat(image);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * t.RecordCount());
}
BENCHMARK(BM_ScanAllRecords)->Unit(benchmark::kMillisecond);

void BM_RandomRead(benchmark::State& state)
{
    TDbfTable t;
    t.OpenQuietly(Table().path, true, nullptr);
    QByteArray rec = t.BlankRecord();
    std::span<char> image(rec.data(), std::size_t(rec.size()));
    // The fixed seed gives every run the same sequence of records.
    std::mt19937 rng(7);
    // Records count from 1 and both bounds are inclusive, so the last record can be drawn and 0
    // cannot.
    std::uniform_int_distribution<std::uint32_t> pick(1, t.RecordCount());
    for (auto _ : state) {
        t.ReadRecord(pick(rng), image);
        benchmark::DoNotOptimize(t.Fields()[9].AsFloat(image));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RandomRead);

void BM_Append(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("T"));
    std::vector<TDbfFieldDef> defs = {{"ID", TDbfDataType::ftInteger, 0, 0},
                                      {"NAME", TDbfDataType::ftString, 60, 0}};
    TDbfTable::Create(path, TTypeDBF::Fox2x, defs);
    TDbfTable t;
    t.OpenQuietly(path, false, nullptr);
    QByteArray rec = t.BlankRecord();
    // The table keeps growing through the loop; each call of the benchmark starts again from an
    // empty one.
    for (auto _ : state)
        benchmark::DoNotOptimize(t.AppendRecord({rec.constData(), std::size_t(rec.size())}));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Append);

}  // namespace

BENCHMARK_MAIN();
