#include "link/DataOverhead.h"

#include <gtest/gtest.h>

// Alone in its program: the counter is process-wide, and only a fresh process shows where it starts.
TEST(SequenceCounter, FirstPacketAfterStartCarriesOne)
{
    EXPECT_EQ(DataOverhead::WriteWatchDog, 0u);
    EXPECT_EQ(DataOverhead::WrapDataOverHead(false, MessageType::Device_Config).toHex(' '), "aa 00 10 05 19");
}
