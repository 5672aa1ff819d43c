#include "MoviePlayer.h"

#include "MainQueue.h"

void MoviePlayer::play()
{
    m_state = kStatePlaying;
    std::weak_ptr<MoviePlayer> player = shared_from_this();
    MainQueue::sharedQueue()->post([player] {
        std::shared_ptr<MoviePlayer> alive = player.lock();
        // A player let go of, or stopped meanwhile, has reported already.
        if (alive && alive->m_state == kStatePlaying)
        {
            alive->finish(kStatePaused);
        }
    });
}

void MoviePlayer::stop()
{
    finish(kStateStopped);
}

void MoviePlayer::finish(PlaybackState state)
{
    m_state = state;
    if (m_finishObserver)
    {
        // The observer may stop observing, or let go of this player's owner, while it runs.
        Observer observer = m_finishObserver;
        observer();
    }
}
