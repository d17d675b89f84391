namespace veld { int placeholder_arlo; }
