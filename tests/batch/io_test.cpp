// Whether a read would wait, asked of the descriptor.
#include "batch/io.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>

#include <gtest/gtest.h>

namespace cubic::batch {
namespace {

TEST(WouldWait, OnAPipeUntilAByteOrTheEndArrives) {
  int pipe_ends[2];
  ASSERT_EQ(pipe(pipe_ends), 0);
  const auto source = OpenInput("/dev/fd/" + std::to_string(pipe_ends[0]));
  close(pipe_ends[0]);
  EXPECT_TRUE(source->WouldWait()) << "nothing written";
  ASSERT_EQ(write(pipe_ends[1], "1", 1), 1);
  EXPECT_FALSE(source->WouldWait()) << "a byte written";
  char byte = 0;
  ASSERT_EQ(source->Read(&byte, 1), 1u);
  EXPECT_TRUE(source->WouldWait()) << "the byte read";
  close(pipe_ends[1]);
  EXPECT_FALSE(source->WouldWait()) << "the writer gone";
  EXPECT_EQ(source->Read(&byte, 1), 0u);
}

TEST(WouldWait, NeverOnARegularFile) {
  const std::string path = ::testing::TempDir() + "would-wait-" + std::to_string(getpid());
  for (const std::string bytes : {"", "1;2\n"}) {
    std::ofstream(path, std::ios::binary) << bytes;
    const auto source = OpenInput(path);
    EXPECT_FALSE(source->WouldWait()) << bytes.size() << " bytes";
    char buffer[8];
    EXPECT_EQ(source->Read(buffer, sizeof buffer), bytes.size());
    EXPECT_FALSE(source->WouldWait()) << "at the end";
  }
  std::remove(path.c_str());
}

}  // namespace
}  // namespace cubic::batch
