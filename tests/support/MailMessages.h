#ifndef TESTS_SUPPORT_MAILMESSAGES_H
#define TESTS_SUPPORT_MAILMESSAGES_H

// Reading the desktop launcher's mail-drop messages back as a mail program
// would: base64, unfolded headers and RFC 2047 "B" words.

#include <cstddef>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace test
{

inline int Base64Value(char c)
{
    const std::string digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const std::size_t at = digits.find(c);
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

inline std::string Base64Decode(const std::string& text)
{
    std::string out;
    int bits = 0;
    unsigned value = 0;
    for (char c : text)
    {
        const int v = Base64Value(c);
        if (v < 0)
            continue;
        value = (value << 6) | static_cast<unsigned>(v);
        bits += 6;
        if (bits >= 8)
        {
            bits -= 8;
            out += static_cast<char>((value >> bits) & 0xFF);
        }
    }
    return out;
}

// A message split into unfolded headers (name -> value) and its body.
struct Message
{
    std::map<std::string, std::string> headers;
    std::vector<std::string> order;
    std::string body;
};

inline Message Parse(const std::string& text)
{
    Message m;
    const std::size_t end = text.find("\r\n\r\n");
    std::string head = text.substr(0, end);
    m.body = end == std::string::npos ? std::string() : text.substr(end + 4);
    // Unfold: CRLF followed by a space continues the header.
    std::string unfolded;
    for (std::size_t i = 0; i < head.size(); ++i)
    {
        if (head.compare(i, 3, "\r\n ") == 0)
        {
            i += 1;
            continue;
        }
        unfolded += head[i];
    }
    std::istringstream lines(unfolded);
    std::string line;
    while (std::getline(lines, line))
    {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const std::size_t colon = line.find(':');
        const std::string name = line.substr(0, colon);
        m.order.push_back(name);
        m.headers[name] = colon + 2 <= line.size() ? line.substr(colon + 2) : std::string();
    }
    return m;
}

// The text of RFC 2047 "B" words in UTF-8, separated by spaces (from folding).
inline std::string DecodeWords(const std::string& value)
{
    std::string out;
    std::istringstream words(value);
    std::string word;
    while (words >> word)
    {
        const std::string prefix = "=?UTF-8?B?";
        if (word.compare(0, prefix.size(), prefix) != 0 || word.size() < prefix.size() + 2 ||
            word.compare(word.size() - 2, 2, "?=") != 0)
            return "<not an encoded word: " + word + ">";
        out += Base64Decode(word.substr(prefix.size(), word.size() - prefix.size() - 2));
    }
    return out;
}

} // namespace test

#endif
