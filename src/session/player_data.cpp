/*
 * Computes the level afresh from Experience on each call, storing nothing.
 */
#include "session/player_data.h"

#include "protocol/records.h"

int PlayerData::Level() const { return TazmerinServer::Common::LevelForExperience(Experience); }
