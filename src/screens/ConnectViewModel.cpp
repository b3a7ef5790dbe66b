/*
 * Copies the process-wide connection and update flags once, at construction.
 */
#include "screens/ConnectViewModel.h"

#include "link/GlobalValues.h"

ConnectViewModel::ConnectViewModel()
    : m_IsConnected(GlobalValues::IsConnected)
    , _firmwareUpdate(GlobalValues::firmwareUpdate)
{
}
