#pragma once
// What the hub and switch frames share: a read-only grid over the model
// table whose current row is the chosen model, and a navigator for moving.

#include "platform/dataset/DataSet.h"

#include <QFrame>
#include <memory>
#include <optional>
#include <vector>

namespace qvx {

class TDataSource;
class TDBGrid;
class TDBNavigator;
struct TColumn;

class TDevicePropertyFrame : public QFrame {
    Q_OBJECT
public:
    static constexpr QSize kSize{433, 122};
    ~TDevicePropertyFrame() override;

    // Positions the model table at the figure's device code.
    // False when the catalogue holds no such model.
    bool Load(int deviceId);
    // The code of the chosen model: the current row's. When the figure's own
    // model was not found and nobody has chosen a row since, its own code, so
    // confirming the dialog never swaps the device silently.
    std::optional<int> ChosenDeviceID() const;
    // Column widths in column order (the properties dialog widens the hub grid).
    void SetColumnWidths(const std::vector<int>& widths);

    TDBGrid* DBGrid1;
    TDBNavigator* DBNavigator1;

protected:
    TDevicePropertyFrame(TDataSource& source, QString keyField, std::vector<TColumn> columns,
                         QWidget* parent);

private:
    class TPickWatch;
    TDataSource& source_;
    QString keyField_;
    std::unique_ptr<TPickWatch> watch_;
    std::optional<int> loadedId_;
    bool located_ = false;
    bool picked_ = false;
};

}  // namespace qvx
