/*
 * Keeps the interstitial state between the network and the app. Requests set m_pending, the
 * network's answer sets m_ready, and level starts show a loaded ad when the counter reaches a
 * multiple of four.
 */
#include <Ads/WeloAds.h>

void Ads::requestInterstitialAd()
{
    if (m_listener)
        m_listener->onRequestCompleted(true);
}

void Ads::showInterstitialAd()
{
    if (m_listener)
        m_listener->onRequestCompleted(false);
}

WeloAds::WeloAds(bool firstRun, Ads* network)
    : m_ads(network ? network : new Ads), m_counter(-1), m_ready(false), m_pending(false)
{
    m_ads->setListener(this);
    if (firstRun)
        m_ads->ignoreStartupAds();
    else
        request();
}

WeloAds::~WeloAds()
{
    delete m_ads;
}

void WeloAds::request()
{
    m_ads->requestInterstitialAd();
    // Set after the call: a network that answers at once leaves it set.
    m_pending = true;
}

void WeloAds::onRequestCompleted(bool success)
{
    m_ready = success;
    m_pending = false;
}

void WeloAds::onStartApp()
{
    if (m_ready)
        m_ads->showInterstitialAd();
}

void WeloAds::onWidgetronStart()
{
    if (m_ready)
    {
        ++m_counter;
        if (m_counter % 4 == 0)
            m_ads->showInterstitialAd();
        return;
    }
    // When nothing is loaded at a counter of 3, the counter is held, so the next loaded start
    // reaches 4 and shows.
    if (!(m_counter >= 0 && m_counter % 4 == 3))
        ++m_counter;
    request();
}
