// The host's file layer: locations, names, files and folders.
#ifndef INPUTOUTPUT_HPP
#define INPUTOUTPUT_HPP

#include "IO/IOErrors.hpp"
#include "IO/Name.hpp"
#include "IO/Location.hpp"
#include "IO/File.hpp"
#include "IO/Folder.hpp"

#endif
