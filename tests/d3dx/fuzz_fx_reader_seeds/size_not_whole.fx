float vvvvvvvvvvvvvvvvvVvvt[000000000001603509701843297379213]=trix Tex;

technique T
{}
