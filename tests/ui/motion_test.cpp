/*
 * Checks that reduced motion follows a desktop setting until the owner object is destroyed.
 */
#include "app/ui/motion.h"

#include <gtest/gtest.h>

namespace tovrin::test {
namespace {

TEST(ReducedMotion, FollowsTheDesktopForAsLongAsItsOwnerLives) {
    ValueNotifier<bool> desktop{true};
    int changes = 0;
    QObject listener;
    reducedMotionChanges().addListener(&listener, [&] { ++changes; });
    {
        const QObject owner;
        followDesktopMotion(desktop, owner);
        EXPECT_TRUE(reducedMotion());
        desktop.set(false);
        EXPECT_FALSE(reducedMotion());
        desktop.set(true);
        EXPECT_TRUE(reducedMotion());
        // Taking over the initial true counts as the first change.
        EXPECT_EQ(changes, 3);
    }
    desktop.set(false);
    EXPECT_TRUE(reducedMotion()) << "its owner is gone";
    // Shared by the process, so it is put back.
    setReducedMotion(false);
}

} // namespace
} // namespace tovrin::test
