#pragma once
// The program's windows and data module as one object: made in the start-up
// order, joined to the main window, and freed in reverse order when it goes
// (the join first, so no window reports to a window already gone).

#include <memory>

namespace qvx {

class TAnalysisServices;
class TLogicalModel;
class TdmComponents;
class TfrmCalcReport;
class TfrmChangePassword;
class TfrmCompBase;
class TfrmDomainList;
class TfrmInputPassword;
class TfrmItemProperty;
class TfrmLoadVariant;
class TfrmLogCalc;
class TfrmLogError;
class TfrmMain;
class TfrmNetModel;
class TfrmOptions;
class TfrmSplash;
class TfrmTaskDescript;
class TfrmUsedCable;
class TfrmUserName;
class TWorkbenchJoin;

class TWorkbench {
public:
    // The program's own windows, catalogue and settings.
    TWorkbench();
    ~TWorkbench();
    TWorkbench(const TWorkbench&) = delete;
    TWorkbench& operator=(const TWorkbench&) = delete;

    TfrmMain& Main() const { return *frmMain; }
    TWorkbenchJoin& Join() const { return *FJoin; }

private:
    // The start-up order: each is made, and freed, in its place.
    std::unique_ptr<TfrmMain> frmMain;
    std::unique_ptr<TfrmItemProperty> frmItemProperty;
    std::unique_ptr<TfrmCompBase> frmCompBase;
    std::unique_ptr<TdmComponents> dmComponents;
    std::unique_ptr<TAnalysisServices> FAnalysis;  // whose lists the tool windows show
    std::unique_ptr<TfrmOptions> frmOptions;
    std::unique_ptr<TLogicalModel> FLogicalModel;  // lives beside its window for the run
    std::unique_ptr<TfrmNetModel> frmNetModel;
    std::unique_ptr<TfrmLoadVariant> frmLoadVariant;
    std::unique_ptr<TfrmTaskDescript> frmTaskDescript;
    std::unique_ptr<TfrmUserName> frmUserName;
    std::unique_ptr<TfrmLogError> frmLogError;
    std::unique_ptr<TfrmUsedCable> frmUsedCable;
    std::unique_ptr<TfrmInputPassword> frmInputPassword;
    std::unique_ptr<TfrmChangePassword> frmChangePassword;
    std::unique_ptr<TfrmDomainList> frmDomainList;
    std::unique_ptr<TfrmCalcReport> frmCalcReport;
    std::unique_ptr<TfrmLogCalc> frmLogCalc;
    std::unique_ptr<TfrmSplash> frmSplash;  // the about box, hidden until asked for
    std::unique_ptr<TWorkbenchJoin> FJoin;
};

}  // namespace qvx
