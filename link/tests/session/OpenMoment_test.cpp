// The moment the link opened is read by the tables on the library's threads while the user-interface
// thread may open the link again: every read sees one whole, valid moment.
#include "link/Link.h"
#include "link/Moment.h"
#include "link/tests/session/SessionTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

using namespace session_test;

TEST(LinkOpenMoment, ReadOnAnotherThreadWhileTheLinkOpensAgainIsAlwaysAWholeValidMoment)
{
    App();
    SessionFiles files("[Time]\nDelta=0\n");
    OpenLink(files.files);
    std::atomic<bool> stop{false};
    std::atomic<int> reads{0};
    std::atomic<int> broken{0};
    std::thread reader([&] {
        while (!stop.load()) {
            const Moment seen = g_LinkOpenMoment;
            if (IsMomentNull(seen) || ValidateMoment(seen) != 0)
                ++broken;
            ++reads;
        }
    });
    // Each open writes the moment anew; the deltas make every write different in its year.
    for (int round = 0; round < 200; ++round) {
        CloseLink();
        std::ofstream(files.files.profile) << "[Time]\nDelta=" << (round % 2 ? 400 : -400) * 86400 << "\n";
        OpenLink(files.files);
    }
    while (reads.load() < 1000)
        std::this_thread::yield();
    stop = true;
    reader.join();
    CloseLink();
    EXPECT_EQ(broken.load(), 0);
}

}  // namespace
