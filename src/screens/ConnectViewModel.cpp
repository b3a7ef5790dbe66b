#include "screens/ConnectViewModel.h"

#include "link/GlobalValues.h"

ConnectViewModel::ConnectViewModel()
    : _IsConnected(GlobalValues::IsConnected)
    , _firmwareUpdate(GlobalValues::firmwareUpdate)
{
}
