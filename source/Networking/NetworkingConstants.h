#pragma once
// Names shared by the networking code: the multiplayer settings file and its two sections (one per
// local player account), and the id every lobby request carries.

namespace Networking {

inline constexpr const char* kMultiplayerConfigPath = "media/config/multiplayer.ini";
inline constexpr const char* kMultiplayerSection1 = "Multiplayer1";
inline constexpr const char* kMultiplayerSection2 = "Multiplayer2";
inline constexpr const char* kLobbyRequestId = "iv_ronkdo_aqltngu_cp";

} // namespace Networking
