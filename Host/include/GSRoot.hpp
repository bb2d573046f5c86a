// The host's foundation library: strings, containers, GUIDs, memory, byte order, time, debug output.
#ifndef GSROOT_HPP
#define GSROOT_HPP

#include "GSRoot/Types.hpp"
#include "GSRoot/UniString.hpp"
#include "GSRoot/Array.hpp"
#include "GSRoot/Hash.hpp"
#include "GSRoot/Pair.hpp"
#include "GSRoot/HashTable.hpp"
#include "GSRoot/Guid.hpp"
#include "GSRoot/Ref.hpp"
#include "GSRoot/Memory.hpp"
#include "GSRoot/ByteOrder.hpp"
#include "GSRoot/CH.hpp"
#include "GSRoot/Time.hpp"
#include "GSRoot/Debug.hpp"

#endif
