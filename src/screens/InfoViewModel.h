#pragma once

#include "screens/BaseViewModel.h"

// The device information of the connected robot.
class InfoViewModel : public BaseViewModel {
    Q_OBJECT
public:
    using BaseViewModel::BaseViewModel;
};
