namespace veld { int placeholder_platform; }
