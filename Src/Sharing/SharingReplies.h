#ifndef SHARINGREPLIES_H
#define SHARINGREPLIES_H

#include <Sharing/SolutionInfo.h>

#include <lang/Array.h>
#include <lang/String.h>

#include <string>
#include <vector>

/**
 * Reading the sharing server's JSON replies, and forming the addresses and
 * header values built from them. Replies are untrusted: a reader refuses a
 * reply of the wrong shape and skips elements it cannot use, never asserts.
 */
namespace SharingReplies
{

/** The user agent of uploads and of level, solution and thumbnail fetches. */
constexpr const char* UserAgent = "Plucky Welo";

/** Time-out of every sharing request, in seconds. */
constexpr unsigned TimeoutSeconds = 60;

/** Longest accepted title and author name, in bytes (cut on a character boundary). */
constexpr int MaxTitleBytes = 19;
constexpr int MaxAuthorBytes = 11;

/** Members of a pack taken from a reply. */
constexpr int PackSize = 8;

/** Longest validator value that is kept and sent. */
constexpr int MaxValidatorBytes = 256;

/**
 * The name check's reply: an object with the texts "title" and "author",
 * cut to MaxTitleBytes and MaxAuthorBytes. False when either is missing or
 * the body is no JSON object.
 */
bool ReadNameCheck(const lang::Array<unsigned char>& body, lang::String& title, lang::String& author);

/** The upload's reply: an object with the text "url". False otherwise. */
bool ReadUploadUrl(const lang::Array<unsigned char>& body, lang::String& url);

/**
 * A solution list: a JSON array of objects with the texts "player_id",
 * "stars" and "url". Elements without "player_id", or whose "url" plus
 * ".plist" is no downloadable level link, are skipped; "stars" that is not
 * a whole number reads 0. Aliases are left empty. False when the body is no
 * JSON array.
 */
bool ReadSolutionList(const lang::Array<unsigned char>& body, std::vector<gw::SolutionInfo>& solutions);

struct PackMember
{
    lang::String playerId;
    lang::String uuid;
};

/**
 * The pack reply: an object with the texts "hash" and "data_server" and the
 * array "levels" of objects with "player_id" and "uuid" (missing texts read
 * empty). At most PackSize members are taken. False when the body is no JSON
 * object.
 */
bool ReadPack(const lang::Array<unsigned char>& body, lang::String& hash, lang::String& dataServer,
              std::vector<PackMember>& members);

/** Percent-encodes every byte but the unreserved characters (letters, digits, "-", ".", "_", "~"). */
lang::String PercentEncode(const lang::String& text);

/**
 * Whether a data server from a pack reply may be requested: host[:port]
 * (letters, digits, "-", ".") with at most a path of plain segments
 * (letters, digits, "-", ".", "_", "~"; no "." or ".." segment).
 */
bool IsValidDataServer(const lang::String& server);

/**
 * A pack member's address, "http://<server>/<encoded player id>/<uuid>.plist";
 * false, with no address, when the uuid fails the name check or the server
 * is not valid.
 */
bool MemberAddress(const lang::String& dataServer, const PackMember& member, lang::String& address);

/** Whether a Last-Modified or ETag value may be stored and sent: no control characters, at most MaxValidatorBytes. */
bool IsSafeValidator(const lang::String& value);

/**
 * The validators stored with a solution, "<Last-Modified>\n<ETag>": the
 * text before the first line break and all of it after. False when there is
 * no line break. The values are read as stored: IsSafeValidator decides
 * whether they are sent.
 */
bool ReadValidators(const std::string& text, lang::String& lastModified, lang::String& etag);

} // namespace SharingReplies

#endif
