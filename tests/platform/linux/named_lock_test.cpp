// The machine-wide lock between real processes: a lock file held with flock.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "global_named_mutex.h"
#include "platform/linux/named_lock_path.h"
#include "platform/named_lock.h"

namespace {

// A lock name of this test run, and its file removed afterwards.
class NamedLockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    name_ = "kt900-test-" + std::to_string(getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name();
    file_ = platform::named_lock_path::Folder() + "/" + platform::named_lock_path::FileName("Global\\" + name_);
    std::filesystem::remove(file_);
  }
  void TearDown() override { std::filesystem::remove(file_); }

  std::string name_;
  std::string file_;
};

char ReadByte(int fd) {
  char c = 0;
  return read(fd, &c, 1) == 1 ? c : '\0';
}

void WriteByte(int fd, char c) { ASSERT_EQ(write(fd, &c, 1), 1); }

// Whether the kernel lists `pid` as waiting for a flock on the file `inode`
// (a "->" line of /proc/locks); nullopt when the list cannot be read.
std::optional<bool> WaitsForFlock(pid_t pid, ino_t inode) {
  std::ifstream locks("/proc/locks");
  if (!locks) return std::nullopt;
  const std::string waiter = "-> FLOCK";
  const std::string owner = " " + std::to_string(pid) + " ";
  const std::string file = ":" + std::to_string(inode) + " ";
  for (std::string line; std::getline(locks, line);) {
    if (line.find(waiter) != std::string::npos && line.find(owner) != std::string::npos &&
        line.find(file) != std::string::npos)
      return true;
  }
  return false;
}

int ExitCodeOf(pid_t child) {
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

TEST_F(NamedLockTest, SecondProcessWaitsUntilTheFirstReleases) {
  int held[2];
  int trying[2];
  int released[2];
  ASSERT_EQ(pipe(held), 0);
  ASSERT_EQ(pipe(trying), 0);
  ASSERT_EQ(pipe(released), 0);

  // The child starts before the parent takes the lock, so that it inherits
  // nothing of it.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (ReadByte(held[0]) != 'h') _exit(2);
    WriteByte(trying[1], 't');
    GlobalNamedMutex mine(name_);
    // Holding the lock is only right once the parent has said it let go.
    fcntl(released[0], F_SETFL, O_NONBLOCK);
    _exit(ReadByte(released[0]) == 'r' ? 0 : 1);
  }
  auto lock = std::make_unique<GlobalNamedMutex>(name_);
  WriteByte(held[1], 'h');
  ASSERT_EQ(ReadByte(trying[0]), 't');
  // The child must be seen waiting in the kernel for the lock the parent
  // holds, not merely be given time to take it wrongly.
  struct stat file {};
  ASSERT_EQ(stat(file_.c_str(), &file), 0);
  for (;;) {
    const std::optional<bool> waits = WaitsForFlock(child, file.st_ino);
    if (!waits) {
      kill(child, SIGKILL);
      ExitCodeOf(child);
      GTEST_SKIP() << "/proc/locks cannot be read here";
    }
    if (*waits) break;
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, WNOHANG), 0) << "the child ended without waiting for the lock";
    std::this_thread::yield();
  }
  WriteByte(released[1], 'r');
  lock.reset();
  EXPECT_EQ(ExitCodeOf(child), 0);
  for (int fd : {held[0], held[1], trying[0], trying[1], released[0], released[1]}) close(fd);
}

TEST_F(NamedLockTest, LockOfAProcessThatDiedIsFree) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    new GlobalNamedMutex(name_);  // never given back
    _exit(0);
  }
  ASSERT_EQ(ExitCodeOf(child), 0);
  GlobalNamedMutex mine(name_);  // would wait forever if the lock had outlived its holder
  SUCCEED();
}

TEST_F(NamedLockTest, LockFileIsOpenToEveryUser) {
  const mode_t previous = umask(077);
  const int handle = platform::AcquireNamedLock("Global\\" + name_);
  umask(previous);
  ASSERT_GE(handle, 0);
  struct stat info {};
  ASSERT_EQ(lstat(file_.c_str(), &info), 0);
  EXPECT_TRUE(S_ISREG(info.st_mode));
  EXPECT_EQ(info.st_mode & 0777, 0666u);
  platform::ReleaseNamedLock(handle);
  // An existing file is used as it is.
  const int again = platform::AcquireNamedLock("Global\\" + name_);
  EXPECT_GE(again, 0);
  platform::ReleaseNamedLock(again);
}

TEST_F(NamedLockTest, LinkInPlaceOfTheLockFileIsNotFollowed) {
  const std::string target = file_ + ".target";
  ASSERT_EQ(symlink(target.c_str(), file_.c_str()), 0);
  EXPECT_EQ(platform::AcquireNamedLock("Global\\" + name_), -1);
  EXPECT_FALSE(std::filesystem::exists(target));
}

TEST_F(NamedLockTest, LockThatCannotBeHadIsNotHeld) {
  ASSERT_EQ(symlink((file_ + ".target").c_str(), file_.c_str()), 0);
  {
    GlobalNamedMutex lock(name_);
    EXPECT_FALSE(lock.held());
    EXPECT_FALSE(lock.Lock());  // taken again by the same thread: still not held
    lock.Unlock();
  }
  std::filesystem::remove(file_);
  GlobalNamedMutex lock(name_);
  EXPECT_TRUE(lock.held());
}

// Every process of the machine picks the same folder, whatever its rights or
// environment.
TEST(NamedLockPath, FolderIsTheMachinesNotTheCallers) {
  const std::string expected = std::filesystem::is_directory("/run/lock") ? "/run/lock" : "/tmp";
  const char* previous = std::getenv("TMPDIR");
  const std::string saved = previous != nullptr ? previous : "";
  setenv("TMPDIR", "/var/tmp", 1);
  EXPECT_EQ(platform::named_lock_path::Folder(), expected);
  if (previous != nullptr)
    setenv("TMPDIR", saved.c_str(), 1);
  else
    unsetenv("TMPDIR");
  EXPECT_EQ(platform::named_lock_path::Folder(), expected);
}

TEST(NamedLockPath, FileNameKeepsOnlyPlainCharacters) {
  EXPECT_EQ(platform::named_lock_path::FileName("Global\\RTK_SDK_LOCK_NAME"), "Global_RTK_SDK_LOCK_NAME.lock");
  EXPECT_EQ(platform::named_lock_path::FileName("../x y"), ".._x_y.lock");
}

}  // namespace
