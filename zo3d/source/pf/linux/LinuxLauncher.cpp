/*
 * Implements the desktop launcher: web addresses go to xdg-open and e-mails become files in a mail
 * drop. openURL checks the text with isWebAddress. It then either appends the text to the file
 * named by ZO_LAUNCHER_LOG, or spawns xdg-open and waits for it on a detached thread, posting the
 * refusal callback to the main task queue. openEmail builds the message with composeEmail, which
 * relies on base64, oneLine, encodedWords and rfc5322Date. It writes the message under
 * OutboxFolder and posts the outcome for the delegate to the same queue.
 */
#include <pf/linux/LinuxLauncher.h>

#include <framework/TaskQueue.h>
#include <pf/AppSettings.h>

#include <io/AppData.h>
#include <io/AppDataOutputStream.h>
#include <io/IOException.h>

#include <uuid/uuid.h>

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <thread>

extern char** environ;

namespace pf
{

namespace
{

const char Base64Digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string base64(const std::string& bytes)
{
    std::string out;
    // Each group of 3 input bytes becomes 4 digits, and a short last group is padded with '=';
    // example: "Ma" gives "TWE=".
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3)
    {
        // n is the number of bytes left in this group, 1 to 3; missing bytes count as zero bits.
        const std::size_t n = bytes.size() - i < 3 ? bytes.size() - i : 3;
        unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
        if (n > 1)
            v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        if (n > 2)
            v |= static_cast<unsigned char>(bytes[i + 2]);
        out += Base64Digits[(v >> 18) & 63];
        out += Base64Digits[(v >> 12) & 63];
        out += n > 1 ? Base64Digits[(v >> 6) & 63] : '=';
        out += n > 2 ? Base64Digits[v & 63] : '=';
    }
    return out;
}

// Control bytes (CR and LF among them) as spaces: a header stays one header.
std::string oneLine(const std::string& text)
{
    std::string out = text;
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            c = ' ';
    return out;
}

// RFC 2047 "B" encoded words of at most 39 bytes of text each (64
// characters a word, so "Subject: " and a word fit a 76-character line),
// cut only between UTF-8 characters.
std::string encodedWords(const std::string& text)
{
    if (text.empty())
        return std::string();
    std::string out;
    std::size_t start = 0;
    while (start < text.size())
    {
        std::size_t end = start + 39 < text.size() ? start + 39 : text.size();
        // end steps back off continuation bytes so no character is split, but never below start +
        // 1, so each word holds at least one byte and the loop always advances. Example: with a
        // two-byte character at bytes 38 and 39, the first word stops at 38 and holds 38 bytes.
        while (end < text.size() && end > start + 1 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
            --end;
        if (!out.empty())
            out += "\r\n ";
        out += "=?UTF-8?B?" + base64(text.substr(start, end - start)) + "?=";
        start = end;
    }
    return out;
}

std::string rfc5322Date(std::time_t date)
{
    static const char* const Days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const Months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::tm t = {};
    // gmtime_r gives UTC to match the fixed "+0000", and the names come from the tables rather
    // than the locale.
    gmtime_r(&date, &t);
    char buffer[64];
    std::snprintf(buffer, sizeof(buffer), "%s, %02d %s %04d %02d:%02d:%02d +0000", Days[t.tm_wday], t.tm_mday,
                  Months[t.tm_mon], t.tm_year + 1900, t.tm_hour, t.tm_min, t.tm_sec);
    return buffer;
}

std::string newUuid()
{
    uuid_t id;
    uuid_generate_random(id);
    // Holds the 36 characters of the textual form and its NUL.
    char text[37];
    uuid_unparse_lower(id, text);
    return text;
}

bool appendLine(const char* path, const std::string& line)
{
    // The file is opened for each call in append mode; the result is true only when both the write
    // and the flushing close succeed.
    FILE* f = std::fopen(path, "a");
    if (!f)
        return false;
    const bool written = std::fprintf(f, "%s\n", line.c_str()) >= 0;
    return std::fclose(f) == 0 && written;
}

} // namespace

bool isWebAddress(const std::string& text)
{
    for (char c : text)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f)
            return false;
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos)
        return false;
    std::string scheme = text.substr(0, colon);
    // Only the scheme is lowered, so "HTTPS" or "Http" pass while the rest of the text stays as
    // given.
    for (char& c : scheme)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    if (scheme != "http" && scheme != "https")
        return false;
    if (text.compare(colon + 1, 2, "//") != 0)
        return false;
    const std::size_t hostStart = colon + 3;
    // The authority runs to the first '/', '?' or '#', or to the end, and any user part up to the
    // last '@' is dropped. An empty host, as after three slashes, or one that starts with ':'
    // (only a port) fails.
    const std::size_t hostEnd = text.find_first_of("/?#", hostStart);
    const std::string authority = text.substr(hostStart, hostEnd == std::string::npos ? std::string::npos : hostEnd - hostStart);
    const std::size_t at = authority.rfind('@');
    const std::string host = at == std::string::npos ? authority : authority.substr(at + 1);
    return !host.empty() && host[0] != ':';
}

std::string composeEmail(const std::string& to, const std::string& subject, const std::string& htmlBody,
                         std::time_t date, const std::string& id)
{
    std::string m;
    m += "Date: " + rfc5322Date(date) + "\r\n";
    m += "From: Widgetron <widgetron@localhost>\r\n";
    const std::string recipient = oneLine(to);
    // An empty recipient leaves the To header out rather than writing an empty one.
    if (!recipient.empty())
        m += "To: " + recipient + "\r\n";
    // oneLine runs before encoding, so a CR or LF in the subject ends up as a space inside the
    // encoded word.
    m += "Subject: " + encodedWords(oneLine(subject)) + "\r\n";
    m += "Message-ID: <" + id + "@localhost>\r\n";
    m += "MIME-Version: 1.0\r\n";
    m += "Content-Type: text/html; charset=UTF-8\r\n";
    m += "Content-Transfer-Encoding: base64\r\n";
    m += "\r\n";
    const std::string body = base64(htmlBody);
    // The base64 body is cut into lines of 76 characters; the last may be shorter.
    for (std::size_t i = 0; i < body.size(); i += 76)
        m += body.substr(i, 76) + "\r\n";
    return m;
}

bool LinuxLauncherImpl::openURL(const lang::String& address, std::function<void()> refused)
{
    const std::string text = address.c_str();
    if (!isWebAddress(text))
        return false;
    // With the variable set no program runs; the result only says whether the line was appended.
    if (const char* log = std::getenv("ZO_LAUNCHER_LOG"))
        return appendLine(log, text);
    // posix_spawnp takes non-const char* arguments, hence the writable copies of the name and the
    // address; it searches PATH and starts no shell.
    char program[] = "xdg-open";
    std::string argument = text;
    char* argv[] = {program, &argument[0], nullptr};
    pid_t pid = 0;
    // On a spawn failure the result is false and refused is never called.
    if (posix_spawnp(&pid, program, nullptr, nullptr, argv, environ) != 0)
        return false;
    // xdg-open hands the address on and ends; it is reaped off the main
    // thread, and its failure told on the main thread.
    std::thread([pid, refused] {
        int status = 0;
        // waitpid is retried when a signal interrupts it; any other error ends the thread without
        // a report.
        while (waitpid(pid, &status, 0) < 0)
            if (errno != EINTR)
                return;
        // A nonzero exit or death by a signal counts as a refusal, and refused then runs on the
        // main thread through the task queue, not on this thread.
        if (refused && !(WIFEXITED(status) && WEXITSTATUS(status) == 0))
            framework::TaskQueue::main().post(refused);
    }).detach();
    // true means xdg-open was started, not that the address was opened.
    return true;
}

bool LinuxLauncherImpl::canOpenEmail() const
{
    AppSettings settings;
    // A setting that is missing or not a boolean counts as true.
    return settings.isBoolean("canOpenEmail") ? settings.getBoolean("canOpenEmail") : true;
}

void LinuxLauncherImpl::openEmail(const lang::String& to, const lang::String& subject, const lang::String& htmlBody)
{
    const std::time_t now = std::time(nullptr);
    const std::string id = newUuid();
    std::tm t = {};
    gmtime_r(&now, &t);
    char stamp[32];
    // When formatting fails the stamp is empty and the file name starts with "-"; the UUID still
    // sets names apart.
    if (std::strftime(stamp, sizeof(stamp), "%Y%m%dT%H%M%SZ", &t) == 0)
        stamp[0] = '\0';
    const std::string message = composeEmail(to.c_str(), subject.c_str(), htmlBody.c_str(), now, id);
    // Stays RESULT_SENT unless writing throws.
    LauncherDelegate::ResultValue result = LauncherDelegate::RESULT_SENT;
    try
    {
        io::AppData::CreateDirectory(OutboxFolder);
        io::AppDataOutputStream out(lang::String(OutboxFolder) + "/" + stamp + "-" + id.c_str() + ".eml");
        out.write(message.data(), static_cast<int>(message.size()));
        out.close();
    }
    catch (const io::IOException& e)
    {
        // An IOException from creating the folder, opening, writing or closing ends up here, and
        // the outcome is still posted below.
        std::fprintf(stderr, "cannot write the e-mail: %s\n", e.getMessage().format().c_str());
        result = LauncherDelegate::RESULT_ERROR;
    }
    // The delegate is read when the outcome arrives, so one removed in the
    // meantime hears nothing.
    lang::Ptr<LauncherImpl> self(this);
    // The delegate is called from the posted task rather than from openEmail itself.
    framework::TaskQueue::main().post([self, result] {
        if (LauncherDelegate* delegate = self->delegate())
            delegate->LauncherCompleted(result);
    });
}

} // namespace pf
