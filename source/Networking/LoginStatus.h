#pragma once
// The message state of the login form; the login panel shows the text of the current value.

enum LoginStatus : int {
    LOGIN_STATUS__NONE = 0,
    LOGIN_STATUS__NO_USERNAME = 1,       // "Please enter a username"
    LOGIN_STATUS__NO_PASSWORD = 2,       // "Please enter a password"
    LOGIN_STATUS__INCORRECT_DETAILS = 3, // "Incorrect login details"
    LOGIN_STATUS__BANNED = 4,            // "User account is banned!"
    LOGIN_STATUS__INVALID_DETAILS = 5,   // "Invalid login details"
};
