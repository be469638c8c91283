// The controller's tests save levels, thumbnails and progress: link the
// shared application-data root environment into this executable.
#include "External/zo-extensions/io/app_data_environment.cpp"
