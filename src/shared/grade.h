#pragma once
// The shading of a result grid: every second data row in light cyan.
namespace desktop {
class FlexGrid;
}

void Monta_Flex_Grid(desktop::FlexGrid& grade);
