#pragma once
// The property frame of a hub: the hub models with their ports and delays.

#include "catalogue/ui/DevicePropertyFrame.h"

namespace qvx {

class TdmComponents;

class TfmeHubProperty : public TDevicePropertyFrame {
    Q_OBJECT
public:
    explicit TfmeHubProperty(TdmComponents& dm, QWidget* parent = nullptr);
};

}  // namespace qvx
