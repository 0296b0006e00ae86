// The party and matchmaking protocol of the lobby worker: the handler registry and the step taken
// after every message. The lobby protocol fills both in; until then no type is registered and a step
// sends nothing.
#include "Networking/WebsocketWorker.h"

namespace Networking {

void WebsocketWorker::RegisterLobbyHandlers()
{
}

void WebsocketWorker::MatchmakingStep()
{
}

} // namespace Networking
