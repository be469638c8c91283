#include <Sharing/GameCenter.h>

namespace gw
{

const char* const GameCenter::PseudoFriendId = "PluckyWelo";
const char* const GameCenter::PseudoFriendAlias = "Welo";

GameCenter* GameCenter::Instance()
{
    static GameCenter* instance = new GameCenter;
    return instance;
}

GameCenter::GameCenter() : m_state(StateIdle)
{
}

void GameCenter::Reset()
{
    lang::MutexLock lock(m_lock);
    m_state = StateIdle;
    m_playerId = "";
    m_playerAlias = "";
    m_friendIds.clear();
    m_friendAliases.clear();
}

int GameCenter::GetState() const
{
    lang::MutexLock lock(m_lock);
    return m_state;
}

lang::String GameCenter::GetPlayerId() const
{
    lang::MutexLock lock(m_lock);
    return m_playerId;
}

lang::Array<lang::String> GameCenter::GetFriendIds() const
{
    lang::MutexLock lock(m_lock);
    return m_friendIds;
}

bool GameCenter::GetFriendAlias(const lang::String& id, lang::String& alias) const
{
    lang::MutexLock lock(m_lock);
    for (int i = 0; i < m_friendIds.size(); ++i)
    {
        if (m_friendIds[i] == id)
        {
            alias = i < m_friendAliases.size() ? m_friendAliases[i] : lang::String();
            return true;
        }
    }
    if (!m_playerId.empty() && id == m_playerId)
    {
        alias = m_playerAlias;
        return true;
    }
    return false;
}

void GameCenter::SetIdentity(int state, const lang::String& playerId, const lang::String& playerAlias,
                             const lang::Array<lang::String>& friendIds,
                             const lang::Array<lang::String>& friendAliases)
{
    lang::MutexLock lock(m_lock);
    m_state = state;
    m_playerId = playerId;
    m_playerAlias = playerAlias;
    m_friendIds = friendIds;
    m_friendAliases = friendAliases;
}

} // namespace gw
