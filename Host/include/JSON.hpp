// The host's JSON module: a document tree of values, a parser and a writer.
#ifndef JSON_HPP
#define JSON_HPP

#include "JSON/Value.hpp"
#include "JSON/JDOM.hpp"

#endif
