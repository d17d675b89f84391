#include "kit/FineStepSliders.h"
#include "kit/FineStepChecks.h"

// With the maximum of 20 the drag cases include the integration knob's: Shift and 50 px up from
// 10 gives 11 (14 without Shift).
namespace veld::test
{
using KitFineStepKnobs = ::testing::Types<FineStepKnob<kit::mySlider, 20>, FineStepKnob<kit::myholdSlider, 20>>;
INSTANTIATE_TYPED_TEST_SUITE_P (Kit, FineStepSliderTest, KitFineStepKnobs);
} // namespace veld::test
