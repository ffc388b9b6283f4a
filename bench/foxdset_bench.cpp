// The dataset over a large table: opening and walking 100,000 records, a
// Locate of the last one (a linear scan from the first visible record), and
// the data-aware grid's model opened and scrolled over the same table.

#include "catalogue/CatalogueSchemas.h"
#include "catalogue/DbfTable.h"
#include "catalogue/FoxDSet.h"
#include "platform/dataset/DataSetTableModel.h"
#include "platform/dataset/DataSource.h"

#include <benchmark/benchmark.h>
#include <QTemporaryDir>

using namespace qvx;

namespace {

constexpr int kRecords = 100000;

// One hub table of kRecords records, built once for the whole run.
const QString& BigTable()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString p = dir.filePath("Hubs");
        auto defs = CatalogueSchema(TCatalogueTable::Hub).FieldDefs();
        TDbfTable::Create(p, TTypeDBF::Fox2x, defs);
        TDbfTable t;
        t.Open(p);
        QByteArray image = t.BlankRecord();
        std::span<char> s(image.data(), size_t(image.size()));
        for (int i = 0; i < kRecords; ++i) {
            t.Fields()[0].SetInteger(s, i);
            t.Fields()[1].SetText(s, "HUB-" + QByteArray::number(i));
            t.Fields()[2].SetInteger(s, 8);
            t.Fields()[3].SetFloat(s, 46);
            t.AppendRecord(s);
        }
        return p + ".dbf";
    }();
    return path;
}

void BM_OpenAndWalk(benchmark::State& state)
{
    const QString& path = BigTable();
    for (auto _ : state) {
        TFoxDSet ds;
        ds.SetTableName(path);
        ds.Open();
        std::int64_t sum = 0;
        for (ds.First(); !ds.Eof(); ds.Next())
            sum += ds.Fields(0).AsInteger();
        benchmark::DoNotOptimize(sum);
        ds.Close();
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_OpenAndWalk)->Unit(benchmark::kMillisecond);

void BM_LocateLast(benchmark::State& state)
{
    TFoxDSet ds;
    ds.SetTableName(BigTable());
    ds.Open();
    for (auto _ : state) {
        const bool found = ds.Locate("HID", kRecords - 1);
        benchmark::DoNotOptimize(found);
        ds.First();
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_LocateLast)->Unit(benchmark::kMillisecond);

constexpr int kVisibleRows = 30;

// One repaint of the grid: the cells of the rows on screen.
void Paint(const TDataSetTableModel& model, int top)
{
    for (int r = top; r < top + kVisibleRows && r < model.rowCount(); ++r)
        for (int c = 0; c < model.columnCount(); ++c)
            benchmark::DoNotOptimize(model.data(model.index(r, c)));
}

void BM_GridOpen(benchmark::State& state)
{
    TFoxDSet ds;
    ds.SetTableName(BigTable());
    ds.Open();
    TDataSource source(&ds);
    for (auto _ : state) {
        TDataSetTableModel model;
        model.SetDataSource(&source);
        Paint(model, 0);
    }
}
BENCHMARK(BM_GridOpen)->Unit(benchmark::kMicrosecond);

// Page by page through the first 10,000 rows, as a view asks for them.
void BM_GridScroll(benchmark::State& state)
{
    TFoxDSet ds;
    ds.SetTableName(BigTable());
    ds.Open();
    TDataSource source(&ds);
    for (auto _ : state) {
        TDataSetTableModel model;
        model.SetDataSource(&source);
        for (int top = 0; top < 10000; top += kVisibleRows) {
            while (top + kVisibleRows >= model.rowCount() && model.canFetchMore({}))
                model.fetchMore({});
            Paint(model, top);
        }
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_GridScroll)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
