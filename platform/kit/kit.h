// The rendering kit: everything the game calls under the kit's own names.
#pragma once

#include "platform/kit/rw_types.h"
#include "platform/kit/rw_math.h"
#include "platform/kit/rw_error.h"
#include "platform/kit/rw_plugin.h"
#include "platform/kit/rw_core.h"
#include "platform/kit/rw_stream.h"
#include "platform/kit/rw_frame.h"
#include "platform/kit/rw_device.h"
#include "platform/kit/material.h"
#include "platform/kit/geometry.h"
#include "platform/kit/atomic.h"
#include "platform/kit/light.h"
#include "platform/kit/world.h"
#include "platform/kit/collision.h"
