#pragma once

#include "ModelRecords.h"

// The connection code names the discovered node by this alias.
using NodeRecord = node_data;
