// The data-aware grid over 100,000 records: opening it and scrolling it must
// read only the rows on screen (plus a chunk ahead), never the whole table.

#include "MemDataSet.h"
#include "platform/dataset/DataSetTableModel.h"

#include <benchmark/benchmark.h>

#include <memory>

using namespace qvx;

namespace {

constexpr int kRecords = 100000;
constexpr int kVisibleRows = 30;

std::unique_ptr<test::TMemDataSet> MakeBigTable()
{
    auto ds = std::make_unique<test::TMemDataSet>();
    ds->FieldDefs().Add(QStringLiteral("HID"), TFieldType::ftInteger);
    ds->FieldDefs().Add(QStringLiteral("MODEL"), TFieldType::ftString, 30);
    ds->FieldDefs().Add(QStringLiteral("UTPDELAY"), TFieldType::ftFloat);
    for (int i = 0; i < kRecords; ++i)
        ds->AddRow({i, QStringLiteral("Model %1").arg(i), i * 0.25}, i % 10 == 9);
    ds->Open();
    return ds;
}

// One repaint: the cells of the rows on screen.
void Paint(const TDataSetTableModel& model, int top)
{
    for (int r = top; r < top + kVisibleRows && r < model.rowCount(); ++r)
        for (int c = 0; c < model.columnCount(); ++c)
            benchmark::DoNotOptimize(model.data(model.index(r, c)));
}

void BM_OpenGrid(benchmark::State& state)
{
    auto ds = MakeBigTable();
    TDataSource source(ds.get());
    long long fetches = 0;
    for (auto _ : state) {
        TDataSetTableModel model;
        ds->Fetches = 0;
        model.SetDataSource(&source);
        Paint(model, 0);
        fetches = ds->Fetches;
    }
    state.counters["records_read"] = static_cast<double>(fetches);
}
BENCHMARK(BM_OpenGrid)->Unit(benchmark::kMicrosecond);

// Scrolling page by page through the first 10,000 rows, as a view asks for them.
void BM_ScrollGrid(benchmark::State& state)
{
    auto ds = MakeBigTable();
    TDataSource source(ds.get());
    long long fetches = 0;
    for (auto _ : state) {
        TDataSetTableModel model;
        model.SetDataSource(&source);
        ds->Fetches = 0;
        for (int top = 0; top < 10000; top += kVisibleRows) {
            while (top + kVisibleRows >= model.rowCount() && model.canFetchMore({}))
                model.fetchMore({});
            Paint(model, top);
        }
        fetches = ds->Fetches;
    }
    state.counters["records_read"] = static_cast<double>(fetches);
}
BENCHMARK(BM_ScrollGrid)->Unit(benchmark::kMillisecond);

// Repainting the same screen again and again reads nothing more.
void BM_RepaintGrid(benchmark::State& state)
{
    auto ds = MakeBigTable();
    TDataSource source(ds.get());
    TDataSetTableModel model;
    model.SetDataSource(&source);
    Paint(model, 100);
    ds->Fetches = 0;
    for (auto _ : state)
        Paint(model, 100);
    state.counters["records_read"] = static_cast<double>(ds->Fetches);
}
BENCHMARK(BM_RepaintGrid)->Unit(benchmark::kMicrosecond);

// The cursor jumps to the last record: the rows up to it are found once.
void BM_JumpToLast(benchmark::State& state)
{
    auto ds = MakeBigTable();
    TDataSource source(ds.get());
    for (auto _ : state) {
        TDataSetTableModel model;
        model.SetDataSource(&source);
        ds->Last();
        Paint(model, model.CurrentRow() - kVisibleRows + 1);
        state.PauseTiming();
        ds->First();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_JumpToLast)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
