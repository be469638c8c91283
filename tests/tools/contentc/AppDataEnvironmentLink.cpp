// The level replays need an application-data root of their own: link the
// shared global test environment into this executable.
#include "External/zo-extensions/io/app_data_environment.cpp"
