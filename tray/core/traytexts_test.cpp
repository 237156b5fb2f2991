#include "traytexts.h"

#include <gtest/gtest.h>

namespace {

TEST(TrayTextsTest, PathsAreFilledInOnePass) {
    EXPECT_EQ(CouldNotRunMessage("/opt/a%d b%s/Tovrin", 2),
              "I could not run /opt/a%d b%s/Tovrin\nfor some reason\nThe system reported error "
              "number 2\n\nPlease report this error to us!\n\n");
    EXPECT_EQ(CouldNotRunSecondCopyMessage("/opt/Tovrin", 13),
              "I could not run /opt/Tovrin a second time\nfor some reason\nThe system reported "
              "error number 13\n\nPlease report this error to us!\n\n");
    EXPECT_EQ(FillFormat("%s %d %s %d %x", {"a"}, {1}), "a 1 %s %d %x");
}

}  // namespace
