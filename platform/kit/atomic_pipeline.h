// Drawing pipelines that plug-ins give atomics (RpAtomicSetPipeline): the
// kit's default render callback draws an atomic that has one through it.
// Private to the kit.
#pragma once

#include "platform/kit/atomic.h"

namespace kit
{

struct AtomicPipeline
{
    RwInt32 id; // the plug-in's own number for the pipeline
    RpAtomic* (*render)(RpAtomic* atomic);
};

} // namespace kit
