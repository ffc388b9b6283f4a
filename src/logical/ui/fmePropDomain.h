#pragma once
// The network frame: the capacity of the inter-domain connection.

#include <QWidget>

class QComboBox;
class QLabel;
class QPlainTextEdit;

namespace qvx {

class TfrmNetModel;

class TfmePropDomain : public QWidget {
public:
    TfmePropDomain(TfrmNetModel& owner, QWidget* parent);
    QLabel* lblCaption = nullptr;
    QComboBox* cbNetworkSpeed = nullptr;
    QPlainTextEdit* memAboutDomain = nullptr;

    void cbNetworkSpeedChange();

private:
    TfrmNetModel& owner_;
};

}  // namespace qvx
