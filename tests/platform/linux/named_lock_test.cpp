// The machine-wide lock between real processes: a lock file held with flock.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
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
  struct stat runLock {};
  const std::string expected = platform::named_lock_path::FolderFor(
      stat("/run/lock", &runLock) == 0 ? std::optional<mode_t>(runLock.st_mode) : std::nullopt);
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

// /run/lock only where every user may make a lock file there and none may
// remove another's; /tmp everywhere else.
TEST(NamedLockPath, RunLockOnlyWhenOpenToEveryUser) {
  const struct {
    std::optional<mode_t> runLock;
    const char* folder;
  } cases[] = {
      // Debian's
      {S_IFDIR | 01777, "/run/lock"},
      {S_IFDIR | 03777, "/run/lock"},
      // others may not list it, but may make files in it
      {S_IFDIR | 01773, "/run/lock"},
      // systemd's own default: root's alone
      {S_IFDIR | 0755, "/tmp"},
      // not writable by others, or not searchable
      {S_IFDIR | 01775, "/tmp"},
      {S_IFDIR | 01776, "/tmp"},
      // without the sticky bit anyone could remove another's lock file
      {S_IFDIR | 0777, "/tmp"},
      // not a folder, or none
      {S_IFREG | 01777, "/tmp"},
      {std::nullopt, "/tmp"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::named_lock_path::FolderFor(c.runLock), c.folder)
        << "mode " << std::oct << (c.runLock ? *c.runLock : 0);
  }
}

bool WriteFile(const char* path, const std::string& text) {
  std::ofstream out(path);
  return static_cast<bool>(out << text << std::flush);
}

// In a mount namespace of its own, a child sees /run/lock as a fresh tmpfs of
// the given mode, and takes the lock. Its exit code: 0 when the lock file is
// in /run/lock, 1 when in /tmp, 77 when such a namespace cannot be had here.
int FolderSeenWithRunLockMode(const std::string& name, const char* mode) {
  const pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    // The child stays the user it is, so that it may make files in the tmpfs.
    const std::string uid = std::to_string(getuid());
    const std::string gid = std::to_string(getgid());
    const std::string options = std::string("mode=") + mode;
    if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0 || !WriteFile("/proc/self/uid_map", uid + " " + uid + " 1") ||
        !WriteFile("/proc/self/setgroups", "deny") || !WriteFile("/proc/self/gid_map", gid + " " + gid + " 1") ||
        mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("tmpfs", "/run/lock", "tmpfs", 0, options.c_str()) != 0)
      _exit(77);
    const std::string file = platform::named_lock_path::FileName(name);
    const int handle = platform::AcquireNamedLock(name);
    if (handle < 0) _exit(2);
    struct stat info {};
    const bool inRunLock = stat(("/run/lock/" + file).c_str(), &info) == 0;
    const bool inTmp = stat(("/tmp/" + file).c_str(), &info) == 0;
    platform::ReleaseNamedLock(handle);
    _exit(inRunLock && !inTmp ? 0 : (inTmp && !inRunLock ? 1 : 3));
  }
  return ExitCodeOf(child);
}

TEST_F(NamedLockTest, LockFileFollowsTheModeOfRunLock) {
  const std::string name = "Global\\" + name_;
  const std::string inTmp = "/tmp/" + platform::named_lock_path::FileName(name);
  std::filesystem::remove(inTmp);
  const int everyone = FolderSeenWithRunLockMode(name, "1777");
  if (everyone == 77) GTEST_SKIP() << "no mount namespace of a user's own here";
  EXPECT_EQ(everyone, 0);
  EXPECT_EQ(FolderSeenWithRunLockMode(name, "0755"), 1);
  EXPECT_TRUE(std::filesystem::remove(inTmp));
}

TEST(NamedLockPath, FileNameKeepsOnlyPlainCharacters) {
  EXPECT_EQ(platform::named_lock_path::FileName("Global\\RTK_SDK_LOCK_NAME"), "Global_RTK_SDK_LOCK_NAME.lock");
  EXPECT_EQ(platform::named_lock_path::FileName("../x y"), ".._x_y.lock");
}

}  // namespace
