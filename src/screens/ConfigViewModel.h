#pragma once

#include "screens/BaseViewModel.h"

// The robot's and the edited operating configuration, shown in the user's depth unit.
class ConfigViewModel : public BaseViewModel {
    Q_OBJECT
public:
    using BaseViewModel::BaseViewModel;
};
