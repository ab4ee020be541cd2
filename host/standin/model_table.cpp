#include "standin/model_table.h"

namespace hx::model {

namespace {
// Model tags start high so they never meet small numbers a test uses as
// "some other object".
tag_t next_tag = 0x10000;
}  // namespace

tag_t new_tag() { return next_tag++; }

}  // namespace hx::model
