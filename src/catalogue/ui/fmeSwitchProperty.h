#pragma once
// The property frame of a switch: the switch models with their ports.

#include "catalogue/ui/DevicePropertyFrame.h"

namespace qvx {

class TdmComponents;

class TfmeSwitchProperty : public TDevicePropertyFrame {
    Q_OBJECT
public:
    explicit TfmeSwitchProperty(TdmComponents& dm, QWidget* parent = nullptr);
};

}  // namespace qvx
