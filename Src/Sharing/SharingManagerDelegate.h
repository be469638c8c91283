#ifndef SHARINGMANAGERDELEGATE_H
#define SHARINGMANAGERDELEGATE_H

class DownloadOperation;
class UploadOperation;

/** Why a level download was refused or its result not stored. */
enum ErrorType
{
    /** The level is already stored. */
    ErrorLevelAlreadyStored = 1,
    /** The list of downloaded levels is full (it holds more than 95 levels). */
    ErrorTooManyLevels = 2,
    /** The link is no http(s) address of a "<level name>.plist" file. */
    ErrorInvalidLink = 3
};

/**
 * A screen's view of the sharing service. Every operation has an empty
 * default, so a screen overrides what it needs.
 *
 * Most calls arrive on a network thread while the manager holds the lock of
 * the delegate list: a delegate copies what it needs from the operation
 * (which changes with its next fetch) and posts view changes to the main
 * thread's task queue. Registering and unregistering from within a call is
 * allowed.
 */
class SharingManagerDelegate
{
public:
    virtual ~SharingManagerDelegate() {}

    /** UploadLevel was called (caller's thread, no lock). */
    virtual void LevelUploadBegins() {}
    /** UploadSolution was called (caller's thread, no lock). */
    virtual void SolutionUploadBegins() {}
    /** A level link was accepted, or a solution list was asked for (caller's thread, storage lock). */
    virtual void LevelDownloadBegins() {}
    /** Never called by the manager. */
    virtual void SolutionDownloadBegins() {}
    /** A featured-pack download starts (caller's thread, download-delegates lock). */
    virtual void FeaturedLevelsPackDownloadBegins() {}
    virtual void SolutionListDownloadCompleted(const DownloadOperation*) {}
    virtual void SolutionListDownloadFailed(const DownloadOperation*) {}
    virtual void FeaturedLevelsPackDownloadCompleted(const DownloadOperation*) {}
    virtual void FeaturedLevelsPackDownloadFailed(const DownloadOperation*) {}
    /** A link was refused, or a downloaded level was not stored. */
    virtual void LevelDownloadError(ErrorType) {}
    /** Never called by the manager. */
    virtual void SolutionDownloadError(ErrorType) {}
    virtual void LevelUploadCompleted(const UploadOperation*) {}
    virtual void LevelUploadFailed(const UploadOperation*) {}
    virtual void SolutionUploadCompleted(const UploadOperation*) {}
    virtual void SolutionUploadFailed(const UploadOperation*) {}
    virtual void LevelDownloadCompleted(const DownloadOperation*) {}
    virtual void LevelDownloadFailed(const DownloadOperation*) {}
    virtual void FeaturedLevelDownloadCompleted(const DownloadOperation*) {}
    virtual void FeaturedLevelDownloadFailed(const DownloadOperation*) {}
    virtual void SolutionDownloadCompleted(const DownloadOperation*) {}
    virtual void SolutionDownloadFailed(const DownloadOperation*) {}
};

#endif
