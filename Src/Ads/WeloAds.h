#ifndef ADS_WELOADS_H
#define ADS_WELOADS_H

/** Told when an interstitial request or showing ends. */
class AdListener
{
public:
    virtual ~AdListener() = default;
    virtual void onRequestCompleted(bool success) = 0;
};

/**
 * The ad network. The built-in network shows nothing and answers at once,
 * before returning: a request succeeds, showing completes (and leaves no
 * interstitial loaded). Subclasses stand for other networks.
 */
class Ads
{
public:
    virtual ~Ads() = default;

    void setListener(AdListener* listener) { m_listener = listener; }
    AdListener* listener() const { return m_listener; }

    virtual void ignoreStartupAds() {}
    /** Calls the listener's onRequestCompleted(true). */
    virtual void requestInterstitialAd();
    /** Calls the listener's onRequestCompleted(false). */
    virtual void showInterstitialAd();

private:
    AdListener* m_listener = nullptr;
};

/**
 * The interstitial policy: one interstitial when the application starts
 * (not on the very first run) and then one every fourth level start.
 * Main thread only.
 */
class WeloAds : public AdListener
{
public:
    /**
     * Takes the network (the built-in one when null) and owns it. Unless
     * this is the first run, requests the start-up interstitial at once.
     */
    explicit WeloAds(bool firstRun, Ads* network = nullptr);
    ~WeloAds() override;

    WeloAds(const WeloAds&) = delete;
    WeloAds& operator=(const WeloAds&) = delete;

    void onRequestCompleted(bool success) override;
    /** The start-up step: shows the interstitial when one is loaded. */
    void onStartApp();
    /** A freshly loaded level starts. */
    void onWidgetronStart();
    /** Always true: the boot never waits for an interstitial. */
    bool isReady() const { return true; }
    bool pendingRequest() const { return m_pending; }

    int counter() const { return m_counter; }
    bool loaded() const { return m_ready; }

private:
    Ads* m_ads;
    int m_counter;
    bool m_ready;
    bool m_pending;

    void request();
};

#endif
