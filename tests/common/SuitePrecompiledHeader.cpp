// Owns the precompiled Qt headers every suite reuses; never run.
int main()
{
    return 0;
}
