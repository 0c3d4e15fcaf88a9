// The keys of FailedOperationResponse: localization keys that the client shows translated, so
// each must exist in assets/localization/Localization.csv.
#pragma once

#include <string_view>

namespace Tazmerin::Server::FailureKeys {

// Each key is a view of a string literal, so it stays valid for the whole run and can be passed on
// without a copy. A new key has to be added to All by hand as well: the compiler does not notice
// one left out, and the check against the table would then miss it.
inline constexpr std::string_view AccountInUse = "ACCOUNT_IN_USE";
inline constexpr std::string_view AlreadyInRoom = "ALREADY_IN_ROOM";
inline constexpr std::string_view BoxComplete = "BOX_COMPLETE";
inline constexpr std::string_view BoxNotFound = "BOX_NOT_FOUND";
inline constexpr std::string_view CodeAlreadyUsed = "CODE_ALREADY_USED";
// The answer of GameServer::Dispatch to a request type that neither the accounts nor the rooms
// have a handler for.
inline constexpr std::string_view FeatureUnavailable = "FEATURE_UNAVAILABLE";
inline constexpr std::string_view InvalidCode = "INVALID_CODE";
inline constexpr std::string_view InvalidRequest = "INVALID_REQUEST";
inline constexpr std::string_view InvalidRoomSettings = "INVALID_ROOM_SETTINGS";
inline constexpr std::string_view InvalidUsername = "INVALID_USERNAME";
inline constexpr std::string_view InvisibleCharacters = "INVISIBLE_CHARACTERS";
inline constexpr std::string_view KickedFromRoom = "KICKED_FROM_ROOM";
inline constexpr std::string_view LoginFailed = "LOGIN_FAILED";
inline constexpr std::string_view ModeNotAvailable = "MODE_NOT_AVAILABLE";
inline constexpr std::string_view NameLooksTaken = "NAME_LOOKS_TAKEN";
inline constexpr std::string_view NameMixesScripts = "NAME_MIXES_SCRIPTS";
inline constexpr std::string_view NotEnoughEmeralds = "NOT_ENOUGH_EMERALDS";
inline constexpr std::string_view NotHost = "NOT_HOST";
inline constexpr std::string_view NotInRoom = "NOT_IN_ROOM";
inline constexpr std::string_view NotLoggedIn = "NOT_LOGGED_IN";
inline constexpr std::string_view RoomFull = "ROOM_FULL";
inline constexpr std::string_view RoomNotFound = "ROOM_NOT_FOUND";
inline constexpr std::string_view ServerBusy = "SERVER_BUSY";
// Sent when a handler throws: the exception's text goes to the log, and the client sees just this
// key.
inline constexpr std::string_view ServerError = "SERVER_ERROR";
inline constexpr std::string_view TooManyLoginAttempts = "TOO_MANY_LOGIN_ATTEMPTS";
inline constexpr std::string_view TooManyRegistrations = "TOO_MANY_REGISTRATIONS";
// Sent when a connection has spent its request budget. Each such refusal also counts as a bad
// message, so a client that keeps sending past it is disconnected in the end.
inline constexpr std::string_view TooManyRequests = "TOO_MANY_REQUESTS";
inline constexpr std::string_view UsernameTaken = "USERNAME_TAKEN";
inline constexpr std::string_view WrongPassword = "WRONG_PASSWORD";

// Every key above, for the check against the localization table.
inline constexpr std::string_view All[] = {
    AccountInUse, AlreadyInRoom, BoxComplete, BoxNotFound, CodeAlreadyUsed, FeatureUnavailable, InvalidCode, InvalidRequest,
    InvalidRoomSettings, InvalidUsername, InvisibleCharacters, KickedFromRoom, LoginFailed, ModeNotAvailable,
    NameLooksTaken, NameMixesScripts, NotEnoughEmeralds, NotHost, NotInRoom, NotLoggedIn, RoomFull, RoomNotFound, ServerBusy, ServerError,
    TooManyLoginAttempts, TooManyRegistrations, TooManyRequests, UsernameTaken, WrongPassword,
};

} // namespace Tazmerin::Server::FailureKeys
