/*
 * Checks the device identifier built on an address text stored in a file under a temporary
 * app-data root. The tests cover five cases: the text is made once and then read back by this
 * process, by a forked child and by racing threads. A malformed file is replaced, and its old
 * bytes are kept under a ".bad" suffix. A well-formed file is used as written, and "unavailable"
 * is given when nothing can be stored. Every hash is the SHA-1 hex of that text, so each test can
 * check the hash against the file.
 */
#include "support/TempAppDataRoot.h"
#include <support/TempFiles.h>

#include <crypto/SHA1.h>
#include <pf/DeviceID.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

using test::WriteFile;

std::string readFile(const std::string& path)
{
    // Binary mode keeps the stored bytes exactly, so a trailing newline survives the comparison. A
    // missing file gives a marker text, not an empty string, so an absent file and an empty one
    // stay apart.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return "<missing>";
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string addressText()
{
    // The string is built from data and size, not as a C string, so it holds exactly the array's
    // characters.
    const lang::Array<char> chars = pf::DeviceIDImpl().getDeviceID();
    return std::string(chars.data(), static_cast<size_t>(chars.size()));
}

// The identifier as another process computes it on the same root. The
// parent lets its deletion threads end first, so the child starts without
// threads or held locks.
std::string hashInChildProcess()
{
    EXPECT_TRUE(testsupport::TempAppDataRoot::WaitForDeletions());
    int fds[2];
    if (pipe(fds) != 0)
        return "<pipe>";
    const pid_t pid = fork();
    if (pid == 0)
    {
        close(fds[0]);
        const lang::String hash = pf::DeviceID().getDeviceIDHash();
        // The exit status below is 0 only when every byte of the hash reached the pipe; the parent
        // checks that status after reading.
        const ssize_t written = write(fds[1], hash.c_str(), static_cast<size_t>(hash.length()));
        // Straight to the kernel: the child runs no exit handlers, and no
        // checker looks at threads it inherited from the parent's records.
        syscall(SYS_exit_group, written == hash.length() ? 0 : 1);
    }
    // The parent must close its own write end, or read would never see end of file and the loop
    // below would block after the child exits.
    close(fds[1]);
    std::string result;
    char buffer[64];
    ssize_t got;
    // Reads in 64-byte pieces until end of file; the 40-character hash may come in one piece or
    // several.
    while ((got = read(fds[0], buffer, sizeof(buffer))) > 0)
        result.append(buffer, static_cast<size_t>(got));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    return result;
}

TEST(DeviceIdTest, AddressIsMadeOnceAndKeptAcrossProcesses)
{
    testsupport::TempAppDataRoot root;
    const std::string first = hashInChildProcess();
    // A SHA-1 digest is 20 bytes, so its hex text is 40 characters.
    ASSERT_EQ(40u, first.size());
    const std::string stored = readFile(root.Full(pf::DeviceIDImpl::AddressFile));
    ASSERT_TRUE(pf::DeviceIDImpl::IsAddressText(stored.data(), static_cast<int>(stored.size()))) << stored;
    // Locally administered, unicast.
    const int firstByte = std::stoi(stored.substr(0, 2), nullptr, 16);
    // Bit 1 of the first octet set and bit 0 clear give a low pair of binary 10. For "02", 0x02 &
    // 3 = 2; "03" would give 3 and fail.
    EXPECT_EQ(2, firstByte & 3);

    // The same value must come back in this process, in a second child, as the raw text and as the
    // SHA-1 of the stored file.
    EXPECT_EQ(first, pf::DeviceID().getDeviceIDHash().c_str());
    EXPECT_EQ(first, hashInChildProcess());
    EXPECT_EQ(stored, addressText());
    EXPECT_EQ(first, crypto::SHA1().getHashAsHex(lang::String(stored.c_str())).c_str());
}

TEST(DeviceIdTest, ThreadsAskingAtOnceGetOneAddress)
{
    testsupport::TempAppDataRoot root;
    std::vector<std::string> hashes(6);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < hashes.size(); ++i)
        threads.emplace_back([&hashes, i] { hashes[i] = pf::DeviceID().getDeviceIDHash().c_str(); });
    for (std::thread& thread : threads)
        thread.join();
    for (const std::string& hash : hashes)
        EXPECT_EQ(hashes[0], hash);
    const std::string stored = readFile(root.Full(pf::DeviceIDImpl::AddressFile));
    EXPECT_EQ(hashes[0], crypto::SHA1().getHashAsHex(lang::String(stored.c_str())).c_str());
}

TEST(DeviceIdTest, MalformedFileIsSetAsideAndReplaced)
{
    // Each fails differently: empty, one digit short, a non-hex letter, dashes, a trailing
    // newline, and lowercase hex where the well-formed test uses uppercase.
    const char* const malformed[] = {"", "02:00:00:00:00:0", "02:00:00:00:00:0g", "02-00-00-00-00-00",
                                      "02:00:00:00:00:00\n", "0a:00:00:00:00:00"};
    for (const char* bad : malformed)
    {
        // A fresh root per case keeps one case's address file and ".bad" copy out of the next.
        testsupport::TempAppDataRoot root;
        WriteFile(root.Full(pf::DeviceIDImpl::AddressFile), bad);
        const std::string text = addressText();
        EXPECT_TRUE(pf::DeviceIDImpl::IsAddressText(text.data(), static_cast<int>(text.size()))) << bad;
        EXPECT_EQ(bad, readFile(root.Full(std::string(pf::DeviceIDImpl::AddressFile) + ".bad")));
        EXPECT_EQ(text, readFile(root.Full(pf::DeviceIDImpl::AddressFile)));
    }
}

TEST(DeviceIdTest, WellFormedFileIsUsedAsItIs)
{
    testsupport::TempAppDataRoot root;
    // The first octet 0x0A has low bits 10, a locally administered unicast address, so the text is
    // kept as given.
    WriteFile(root.Full(pf::DeviceIDImpl::AddressFile), "0A:1B:2C:3D:4E:5F");
    EXPECT_EQ("0A:1B:2C:3D:4E:5F", addressText());
    EXPECT_EQ(crypto::SHA1().getHashAsHex("0A:1B:2C:3D:4E:5F"), pf::DeviceID().getDeviceIDHash());
}

TEST(DeviceIdTest, NothingStorableGivesUnavailable)
{
    testsupport::TempAppDataRoot root;
    // A root below a plain file can hold nothing, whoever runs the test.
    WriteFile(root.Full("plain"), "x");
    // Points the app-data root at a path under the regular file, so no directory or file can be
    // created there.
    testsupport::TempAppDataRoot::Use(root.Full("plain/root"));
    EXPECT_EQ("unavailable", addressText());
    EXPECT_EQ(crypto::SHA1().getHashAsHex("unavailable"), pf::DeviceID().getDeviceIDHash());
}

} // namespace
