namespace veld { int placeholder_kit; }
